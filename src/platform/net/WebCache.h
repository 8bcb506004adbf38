#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/net/WebRequest.h"

namespace sanctuary {

class CachedWebRequest;
class Log;

// A cache of GET responses on disk, keyed by URL, for bodies the app needs again
// without a network (the narrations). Each entry is a body file and a small
// metadata file (URL, ETag, Last-Modified, size, checksum, last use), both
// written to a temporary file, flushed and renamed into place, so a cut write
// leaves either the old entry or none; an entry whose body does not match its
// size and checksum is dropped on open. The sum of the bodies is held under
// maxBytes by evicting the least recently used entries.
//
// get() of a cached URL completes at once with the cached body and starts a
// conditional GET (If-None-Match / If-Modified-Since) in the background, at most
// once per URL and run; a changed body replaces the entry for the next get().
// A URL that is not cached is fetched and, on a 2xx answer, stored. File URLs
// and local paths bypass the cache. Main thread only.
class WebCache {
public:
    static constexpr char serviceKey[] = "webCache";

    // `folder` is created on first use; maxBytes 0 keeps nothing.
    WebCache(std::string folder, uint64_t maxBytes, Log* log = nullptr);
    ~WebCache();
    WebCache(const WebCache&) = delete;
    WebCache& operator=(const WebCache&) = delete;

    const std::string& folder() const { return folder_; }
    uint64_t maxBytes() const { return maxBytes_; }
    // Changes the cap; entries over it are evicted at once.
    void setMaxBytes(uint64_t maxBytes);

    // A GET of `url` through the cache; it can be co_awaited.
    std::shared_ptr<CachedWebRequest> get(const std::string& url, WebRequestOptions options = {});

    // Finishes background revalidations that have completed. Once per frame.
    void update();
    // True while a background revalidation runs.
    bool revalidating() const { return !revalidations_.empty(); }

    // True when a valid entry for `url` is on disk.
    bool contains(const std::string& url);
    // The sum of the cached bodies' sizes, bytes.
    uint64_t totalBytes();
    // The cached body of `url` (marking it used), or nothing.
    std::optional<std::vector<uint8_t>> lookup(const std::string& url);
    // Stores a body with its validators; false (with a warning) when it cannot be written.
    bool store(const std::string& url, const std::vector<uint8_t>& body, const std::string& etag,
               const std::string& lastModified);

    // True for URLs the cache keeps (http and https).
    static bool cacheable(const std::string& url);

private:
    struct Entry {
        std::string url;
        std::string etag;
        std::string lastModified;
        uint64_t size = 0;
        uint64_t checksum = 0;
        uint64_t lastUsed = 0;
        bool dirty = false;  // lastUsed changed since the metadata was written
    };
    struct Revalidation {
        std::string url;
        std::shared_ptr<WebRequest> request;
    };

    void open();
    std::string stem(const std::string& url) const;
    bool writeMeta(const Entry& entry);
    void remove(const std::string& url);
    void evict(const std::string& keep);
    void warn(const std::string& message);

    std::string folder_;
    uint64_t maxBytes_;
    Log* log_;
    bool opened_ = false;
    uint64_t clock_ = 0;  // last-use counter
    std::map<std::string, Entry> entries_;
    std::vector<Revalidation> revalidations_;
    std::vector<std::string> revalidated_;
    std::shared_ptr<WebCache*> handle_;  // requests hold it weakly, so they never reach a gone cache

    friend class CachedWebRequest;
};

// A GET answered by a WebCache: done at once with a cached body, or when the
// network request it wraps is done (storing a 2xx body in the cache then).
class CachedWebRequest : public AsyncOperation {
public:
    // Served from the cache.
    CachedWebRequest(std::string url, std::vector<uint8_t> cached);
    // Fetched; `cache` (may be empty) stores a successful answer.
    CachedWebRequest(std::string url, std::shared_ptr<WebRequest> request, std::weak_ptr<WebCache*> cache);

    bool isDone() const override;
    float progress() const override;
    const std::string& url() const { return url_; }
    // True when the body came from the cache.
    bool fromCache() const { return fromCache_; }
    // Empty on success; otherwise what went wrong (as WebRequest::error).
    const std::string& error() const;
    long responseCode() const;
    const std::vector<uint8_t>& bytes() const;

private:
    void finish() const;

    std::string url_;
    bool fromCache_ = false;
    std::vector<uint8_t> cached_;
    std::shared_ptr<WebRequest> request_;
    std::weak_ptr<WebCache*> cache_;
    mutable bool finished_ = false;
};

}  // namespace sanctuary
