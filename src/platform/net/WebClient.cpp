/*
 * Runs http, https and file transfers through libcurl on one worker thread. submit() queues a
 * transfer under the mutex and wakes the thread; run() takes the queue, starts its transfers on
 * easy handles, drives them together through the multi handle and collects those that have ended.
 * While a transfer runs, curl's callbacks fill its body, headers and counters; finish() then turns
 * curl's result into an error text and frees the handle. Setting `done` comes last for a transfer,
 * because the requesting thread reads the results without a lock once it sees the flag.
 */
#include "platform/net/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace sanctuary {

namespace {

// Process-wide, because curl's global set-up must run once however many clients are made and
// destroyed.
std::once_flag curlInitialized;

// One running transfer as the worker sees it.
struct Active {
    CURL* easy = nullptr;
    std::shared_ptr<WebTransfer> transfer;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    bool tooLarge = false;
    curl_slist* requestHeaders = nullptr;  // freed after the easy handle that uses it

    ~Active() { curl_slist_free_all(requestHeaders); }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& active = *static_cast<Active*>(user);
    WebTransfer& t = *active.transfer;
    const size_t bytes = size * count;
    // A body of exactly maxBytes passes: with a limit of 10 and 8 bytes held, 2 more are stored
    // and 3 more are refused. The flag lets finish() tell this stop from a real write error.
    if (t.body.size() + bytes > t.options.maxBytes) {
        active.tooLarge = true;
        return 0;  // anything but `bytes` makes curl stop with a write error
    }
    t.body.insert(t.body.end(), data, data + bytes);
    t.received.store(t.body.size(), std::memory_order_relaxed);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& active = *static_cast<Active*>(user);
    std::string line(data, size * count);
    // Every response of a redirect chain starts with its status line; the last one counts.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Clearing here drops the headers of a redirect answer, so a Location or ETag from an earlier
    // hop cannot mix with those of the final response.
    if (line.rfind("HTTP/", 0) == 0) {
        active.statusLine = line;
        active.transfer->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
        std::string name = line.substr(0, colon);
        // responseHeader() lowers only the name it is asked for, so stored names must already be
        // lower case. "ETag:  abc" is kept as "etag" and "abc".
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        size_t start = line.find_first_not_of(" \t", colon + 1);
        active.transfer->headers.emplace_back(std::move(name), start == std::string::npos ? "" : line.substr(start));
    }
    return size * count;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& active = *static_cast<Active*>(user);
    // The total stays 0 until curl knows the length; `expected` is then left at 0 and progress()
    // reports 0.
    if (total > 0) active.transfer->expected.store(static_cast<uint64_t>(total), std::memory_order_relaxed);
    // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which finish()
    // reports as an abort.
    return active.transfer->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

// Rounds to the nearest millisecond: 0.0126 s gives 12.6 + 0.5 = 13.1, cut to 13. Negative values
// become 0.
long milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0; }

// The release store makes earlier writes to the transfer visible to a reader that acquires `done`,
// so write no result field after this call.
void publish(WebTransfer& t) { t.done.store(true, std::memory_order_release); }

}  // namespace

struct WebClient::Worker {
    CURLM* multi = nullptr;
    // Held by pointer because curl keeps the address of each Active and of its error buffer;
    // growing the vector must not move them.
    std::vector<std::unique_ptr<Active>> active;

    void start(std::shared_ptr<WebTransfer> transfer) {
        auto a = std::make_unique<Active>();
        a->transfer = std::move(transfer);
        WebTransfer& t = *a->transfer;
        a->easy = curl_easy_init();
        if (!a->easy) {
            t.error = "Could not start the request";
            publish(t);
            return;
        }
        CURL* e = a->easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        // collect() gets from curl's message back to the Active through this pointer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, a.get());
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        // Signals would reach whatever thread the process picks; time-outs work without them.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server may redirect to another web address, never into the device's files,
        // and a secure request never on to plain http.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols(t.url));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(t.options.connectTimeout));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(t.options.timeout));
        // Stops a response whose announced length is already too large; onBody() catches those
        // that only turn out so while arriving.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBytes));
        // The loopback never goes through a proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "sanctuary/0.1");
        for (const auto& [name, value] : t.options.headers)
            a->requestHeaders = curl_slist_append(a->requestHeaders, (name + ": " + value).c_str());
        if (a->requestHeaders) curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->requestHeaders);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            t.error = "Could not start the request";
            curl_easy_cleanup(e);
            publish(t);
            return;
        }
        active.push_back(std::move(a));
    }

    // Collects the results of `a`, publishes them and forgets the transfer.
    void finish(Active* a, CURLcode result, bool aborted) {
        WebTransfer& t = *a->transfer;
        long code = 0;
        curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &code);
        t.responseCode = code;
        // The order of the cases matters: an abort wins over whatever curl reported, and the size
        // limit comes before the general error because onBody() makes curl report a mere write
        // error.
        if (aborted || result == CURLE_ABORTED_BY_CALLBACK) {
            t.error = "Request aborted";
        } else if (a->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            t.error = "Response larger than " + std::to_string(t.options.maxBytes) + " bytes";
        } else if (result == CURLE_UNSUPPORTED_PROTOCOL && curl_strnequal(t.url.c_str(), "https://", 8)) {
            // The first address was https and allowed, so the scheme that curl turned down came
            // from a redirect.
            t.error = "Refused a redirect from https to an insecure address";
        } else if (result != CURLE_OK) {
            t.error = a->errorBuffer[0] ? std::string(a->errorBuffer) : std::string(curl_easy_strerror(result));
        } else if (code >= 400) {
            // curl counts an HTTP error status as a completed transfer, so the body stays
            // available beside this text.
            t.error = a->statusLine.empty() ? "HTTP error " + std::to_string(code) : a->statusLine;
        }
        // The easy handle must leave the multi handle before it is cleaned up, and the header list
        // must outlive the easy handle that points to it.
        curl_multi_remove_handle(multi, a->easy);
        curl_easy_cleanup(a->easy);
        a->easy = nullptr;
        curl_slist_free_all(a->requestHeaders);
        a->requestHeaders = nullptr;
        // Erasing destroys `a` and its reference to the transfer; this copy keeps the transfer
        // alive for publish().
        auto keep = a->transfer;
        active.erase(std::remove_if(active.begin(), active.end(), [a](auto& p) { return p.get() == a; }),
                     active.end());
        publish(*keep);
    }

    void finishCancelled() {
        // finish() erases from `active`, so the walk goes backwards: if entry 1 of 3 is removed,
        // old entry 2 moves into its place, but it has been checked already.
        for (size_t i = active.size(); i-- > 0;)
            if (active[i]->transfer->cancelled.load(std::memory_order_relaxed))
                finish(active[i].get(), CURLE_OK, true);
    }

    void collect() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Active* a = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &a);
            // The result is passed by value because the message does not outlive the removal of
            // its handle in finish().
            if (a) finish(a, message->data.result, false);
        }
    }
};

WebClient::WebClient() {
    std::call_once(curlInitialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::make_unique<Worker>();
    worker_->multi = curl_multi_init();
    // Started last, since run() uses worker_ and its multi handle at once.
    thread_ = std::thread([this] { run(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Without the wake-up the join could wait for a sleeping poll to run out. The multi handle is
    // freed only after the join, when the worker no longer uses it.
    wake();
    thread_.join();
    curl_multi_cleanup(worker_->multi);
}

const char* WebClient::redirectProtocols(const std::string& url) {
    bool secure = url.size() >= 8 && curl_strnequal(url.c_str(), "https://", 8);
    return secure ? "https" : "http,https";
}

std::shared_ptr<WebClient> WebClient::shared() {
    static std::mutex mutex;
    // A weak pointer, so that this static does not keep the thread running after the last request
    // has let go. The lock keeps two callers from making a client each.
    static std::weak_ptr<WebClient> current;
    std::lock_guard lock(mutex);
    if (auto client = current.lock()) return client;
    auto client = std::make_shared<WebClient>();
    current = client;
    return client;
}

void WebClient::submit(std::shared_ptr<WebTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    wake();
}

void WebClient::cancel(const std::shared_ptr<WebTransfer>& transfer) {
    // Only leaves a mark; the worker ends the transfer later, so `done` may still be false on
    // return.
    transfer->cancelled.store(true, std::memory_order_relaxed);
    wake();
}

// curl lets this call come from another thread, and a wake-up sent while the worker is not polling
// makes its next poll return at once, so none is lost.
void WebClient::wake() { curl_multi_wakeup(worker_->multi); }

void WebClient::run() {
    Worker& w = *worker_;
    for (;;) {
        std::vector<std::shared_ptr<WebTransfer>> fresh;
        bool stop = false;
        {
            // The lock covers just the swap, so submit() does not wait while transfers are started
            // or driven.
            std::lock_guard lock(mutex_);
            fresh.swap(incoming_);
            stop = stopping_;
        }
        if (stop) break;
        for (auto& t : fresh) {
            if (t->cancelled.load(std::memory_order_relaxed)) {
                t->error = "Request aborted";
                publish(*t);
            } else {
                w.start(std::move(t));
            }
        }
        w.finishCancelled();
        int running = 0;
        curl_multi_perform(w.multi, &running);
        w.collect();
        // Sleeps until a socket is ready, curl's next timer, or a wake-up from submit/cancel.
        curl_multi_poll(w.multi, nullptr, 0, 1000, nullptr);
    }
    while (!w.active.empty()) w.finish(w.active.back().get(), CURLE_OK, true);
    std::lock_guard lock(mutex_);
    for (auto& t : incoming_) {
        t->error = "Request aborted";
        publish(*t);
    }
    incoming_.clear();
}

std::string fileUrlFromPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace sanctuary
