/*
 * Keeps downloaded bodies on disk, one body file and one metadata file per URL, with an in-memory
 * index in entries_. open() fills the index on first use, checks the files against each other and
 * drops what does not match. get() answers from the cache at once and starts one conditional
 * request per URL in the background, or else hands out a live request that stores its own result
 * when it is read. update() has to be called regularly, since it collects the background answers
 * for later callers. A counter, not the time of day, orders the entries for eviction.
 */
#include "platform/net/WebCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"

namespace sanctuary {

namespace {

// XORs in each byte, then multiplies modulo 2^64. File names and body checksums both come from
// this, so a change makes open() drop the files already on disk.
uint64_t fnv1a(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t fnv1a(const std::string& text) { return fnv1a(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

std::string hex(uint64_t v) {
    // Sixteen digits and the closing zero; leading zeros keep names equally long, so 255 gives
    // 00000000000000ff.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// Metadata lines: a format tag, then one value per line. Values never hold a
// line break (URLs and header values are single lines).
constexpr const char* metaTag = "sanctuary-web-cache 1";

bool singleLine(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

const std::vector<uint8_t> noBytes;
const std::string noText;

}  // namespace

// Requests hold this handle weakly and lock it before storing, so one that outlives the cache
// finds it gone and skips the store.
WebCache::WebCache(std::string folder, uint64_t maxBytes, Log* log)
    : folder_(std::move(folder)), maxBytes_(maxBytes), log_(log), handle_(std::make_shared<WebCache*>(this)) {}

WebCache::~WebCache() {
    // Last uses are kept in memory between stores; write them once at the end.
    for (auto& [url, entry] : entries_)
        if (entry.dirty) writeMeta(entry);
}

bool WebCache::cacheable(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

std::string WebCache::stem(const std::string& url) const { return folder_ + "/" + hex(fnv1a(url)); }

void WebCache::warn(const std::string& message) {
    if (log_) log_->warning("{0}", message);
}

void WebCache::open() {
    if (opened_) return;
    // Set before the folder is looked at, so the scan runs once even when the folder is not there
    // yet.
    opened_ = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string path = item.path().string();
        // Temporary files of a write that never finished.
        if (path.find(".tmp-") != std::string::npos) {
            std::filesystem::remove(item.path(), ec);
            continue;
        }
        if (item.path().extension() != ".meta") continue;
        auto text = FileSystem::readText(path);
        if (!text) continue;
        std::istringstream in(*text);
        std::string tag, size, checksum, lastUsed;
        Entry entry;
        // The lines must be read in the order in which writeMeta() writes them.
        bool ok = std::getline(in, tag) && tag == metaTag && std::getline(in, entry.url) &&
                  std::getline(in, entry.etag) && std::getline(in, entry.lastModified) && std::getline(in, size) &&
                  std::getline(in, checksum) && std::getline(in, lastUsed);
        std::string body = item.path().parent_path().string() + "/" + item.path().stem().string() + ".body";
        if (ok) {
            try {
                entry.size = std::stoull(size);
                entry.checksum = std::stoull(checksum, nullptr, 16);
                entry.lastUsed = std::stoull(lastUsed);
            } catch (...) {
                ok = false;
            }
        }
        // The body must be the one the metadata describes: a cut or foreign write is dropped.
        if (ok) {
            auto bytes = FileSystem::readBytes(body);
            // The last test recomputes the file name from the URL, so metadata under a foreign
            // name is dropped as well.
            ok = bytes && bytes->size() == entry.size && fnv1a(bytes->data(), bytes->size()) == entry.checksum &&
                 stem(entry.url) + ".meta" == path;
        }
        if (!ok) {
            std::filesystem::remove(item.path(), ec);
            std::filesystem::remove(body, ec);
            continue;
        }
        // Carrying on from the highest stored value makes new uses rank after those of earlier
        // runs.
        clock_ = std::max(clock_, entry.lastUsed);
        entries_[entry.url] = entry;
    }
    // Bodies without metadata (a write cut between the two files).
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        if (item.path().extension() != ".body") continue;
        auto meta = item.path();
        meta.replace_extension(".meta");
        if (!std::filesystem::exists(meta, ec)) std::filesystem::remove(item.path(), ec);
    }
    evict({});
}

bool WebCache::writeMeta(const Entry& entry) {
    std::ostringstream out;
    out << metaTag << "\n"
        << entry.url << "\n"
        << entry.etag << "\n"
        << entry.lastModified << "\n"
        << entry.size << "\n"
        << hex(entry.checksum) << "\n"
        << entry.lastUsed << "\n";
    std::string error;
    if (!FileSystem::writeTextAtomic(stem(entry.url) + ".meta", out.str(), &error)) {
        warn("Web cache: " + error);
        return false;
    }
    return true;
}

bool WebCache::contains(const std::string& url) {
    open();
    return entries_.count(url) != 0;
}

uint64_t WebCache::totalBytes() {
    open();
    uint64_t total = 0;
    for (auto& [url, entry] : entries_) total += entry.size;
    return total;
}

std::optional<std::vector<uint8_t>> WebCache::lookup(const std::string& url) {
    open();
    auto it = entries_.find(url);
    if (it == entries_.end()) return std::nullopt;
    auto bytes = FileSystem::readBytes(stem(url) + ".body");
    // Only the size is compared here; open() is where the checksum is tested.
    if (!bytes || bytes->size() != it->second.size) {
        // Gone or changed behind our back since the cache was opened.
        remove(url);
        return std::nullopt;
    }
    it->second.lastUsed = ++clock_;
    // The new use stays in memory until the destructor writes it, which spares a file write per
    // read.
    it->second.dirty = true;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

bool WebCache::store(const std::string& url, const std::vector<uint8_t>& body, const std::string& etag,
                     const std::string& lastModified) {
    open();
    if (!cacheable(url) || !singleLine(url)) return false;
    // Such a body could not fit even after evicting everything else.
    if (body.size() > maxBytes_) return false;
    std::string error;
    if (!FileSystem::createDirectory(folder_, &error)) {
        warn("Web cache: " + error);
        return false;
    }
    Entry entry;
    entry.url = url;
    // Metadata holds one value per line, so a line break would shift the values after it. Dropping
    // the value only costs the condition sent when revalidating.
    entry.etag = singleLine(etag) ? etag : std::string();
    entry.lastModified = singleLine(lastModified) ? lastModified : std::string();
    entry.size = body.size();
    entry.checksum = fnv1a(body.data(), body.size());
    entry.lastUsed = ++clock_;
    // The old metadata goes first: between the two writes the entry is absent, never mismatched.
    std::error_code ec;
    std::filesystem::remove(stem(url) + ".meta", ec);
    entries_.erase(url);
    if (!FileSystem::writeTextAtomic(stem(url) + ".body", std::string(body.begin(), body.end()), &error)) {
        warn("Web cache: " + error);
        return false;
    }
    // A failure leaves a body without metadata, which open() sweeps away on a later run.
    if (!writeMeta(entry)) return false;
    entries_[url] = entry;
    evict(url);
    return true;
}

void WebCache::remove(const std::string& url) {
    std::error_code ec;
    // Metadata goes first: if the work stops in between, the lone body is swept by open().
    std::filesystem::remove(stem(url) + ".meta", ec);
    std::filesystem::remove(stem(url) + ".body", ec);
    entries_.erase(url);
}

// Removes the least recently used entries until the rest fit, sparing `keep`. With a limit of 100
// and sizes 60, 50 and 30 from oldest to newest, the total of 140 drops to 80 after one removal.
void WebCache::evict(const std::string& keep) {
    uint64_t total = 0;
    for (auto& [url, entry] : entries_) total += entry.size;
    while (total > maxBytes_) {
        const Entry* oldest = nullptr;
        for (auto& [url, entry] : entries_)
            if (url != keep && (!oldest || entry.lastUsed < oldest->lastUsed)) oldest = &entry;
        if (!oldest) break;
        total -= oldest->size;
        // The copy is needed because remove() erases the entry that owns this string.
        remove(std::string(oldest->url));
    }
}

void WebCache::setMaxBytes(uint64_t maxBytes) {
    maxBytes_ = maxBytes;
    open();
    evict({});
}

std::shared_ptr<CachedWebRequest> WebCache::get(const std::string& url, WebRequestOptions options) {
    if (!cacheable(url)) return std::make_shared<CachedWebRequest>(url, WebRequest::get(url, options), std::weak_ptr<WebCache*>());
    open();
    auto it = entries_.find(url);
    if (it != entries_.end()) {
        // Copied before lookup(), which may erase the entry this iterator points to.
        Entry validators = it->second;
        if (auto body = lookup(url)) {
            // Each URL is revalidated at most once in the life of this cache object. The caller
            // gets the stored body now; a newer one reaches later calls after update() has stored
            // it.
            if (std::find(revalidated_.begin(), revalidated_.end(), url) == revalidated_.end()) {
                revalidated_.push_back(url);
                WebRequestOptions conditional = options;
                if (!validators.etag.empty()) conditional.headers.emplace_back("If-None-Match", validators.etag);
                if (!validators.lastModified.empty())
                    conditional.headers.emplace_back("If-Modified-Since", validators.lastModified);
                revalidations_.push_back({url, WebRequest::get(url, conditional)});
            }
            return std::make_shared<CachedWebRequest>(url, std::move(*body));
        }
    }
    return std::make_shared<CachedWebRequest>(url, WebRequest::get(url, options), handle_);
}

void WebCache::update() {
    // The index moves on only past unfinished requests, since erasing shifts the next one into the
    // same place.
    for (size_t i = 0; i < revalidations_.size();) {
        Revalidation& r = revalidations_[i];
        if (!r.request->isDone()) {
            ++i;
            continue;
        }
        const long code = r.request->responseCode();
        // 304: the cached body is current. A failure keeps it too: offline is the reason to cache.
        if (r.request->error().empty() && code >= 200 && code < 300)
            store(r.url, r.request->bytes(), r.request->responseHeader("ETag"), r.request->responseHeader("Last-Modified"));
        revalidations_.erase(revalidations_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// No request exists here, so the accessors test fromCache_ before touching request_.
CachedWebRequest::CachedWebRequest(std::string url, std::vector<uint8_t> cached)
    : url_(std::move(url)), fromCache_(true), cached_(std::move(cached)), finished_(true) {}

CachedWebRequest::CachedWebRequest(std::string url, std::shared_ptr<WebRequest> request, std::weak_ptr<WebCache*> cache)
    : url_(std::move(url)), request_(std::move(request)), cache_(std::move(cache)) {}

bool CachedWebRequest::isDone() const { return fromCache_ || request_->isDone(); }

float CachedWebRequest::progress() const { return fromCache_ ? 1.0f : request_->progress(); }

// Called by error(), responseCode() and bytes(), but not by isDone() or progress(): a finished
// download that nobody reads is not stored. The flag is set first, so the store is tried once.
void CachedWebRequest::finish() const {
    if (finished_ || !isDone()) return;
    finished_ = true;
    auto cache = cache_.lock();
    const long code = request_->responseCode();
    if (cache && request_->error().empty() && code >= 200 && code < 300)
        (*cache)->store(url_, request_->bytes(), request_->responseHeader("ETag"),
                        request_->responseHeader("Last-Modified"));
}

const std::string& CachedWebRequest::error() const {
    if (fromCache_) return noText;
    finish();
    return request_->error();
}

long CachedWebRequest::responseCode() const {
    if (fromCache_) return 200;
    finish();
    return request_->responseCode();
}

const std::vector<uint8_t>& CachedWebRequest::bytes() const {
    if (fromCache_) return cached_;
    finish();
    return isDone() ? request_->bytes() : noBytes;
}

}  // namespace sanctuary
