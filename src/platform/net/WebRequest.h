#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/AsyncOperation.h"

namespace sanctuary {

class WebClient;
struct WebTransfer;

// Limits of one web request. Zero turns a time-out off.
struct WebRequestOptions {
    // Seconds allowed to reach the server (name lookup and connect), >= 0.
    double connectTimeout = 10.0;
    // Seconds allowed for the whole request, >= 0.
    double timeout = 120.0;
    // Largest body accepted; a longer response fails with an error text.
    uint64_t maxBytes = 256ull * 1024 * 1024;
    // Extra request headers, name and value (for example "If-None-Match").
    std::vector<std::pair<std::string, std::string>> headers{};
};

// An asynchronous HTTP GET of an http, https or file URL (an absolute local path
// is read as a file URL). The transfer runs on the web worker thread as soon as
// the request is made; the main thread polls isDone() or a routine co_awaits it.
// Redirects are followed between http and https only.
class WebRequest : public AsyncOperation {
public:
    // Starts the GET of `url` at once.
    explicit WebRequest(std::string url, WebRequestOptions options = {});
    // Cancels the transfer if it is still running.
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts a GET of `url`; the returned request can be co_awaited.
    static std::shared_ptr<WebRequest> get(std::string url, WebRequestOptions options = {});

    // True once the transfer has ended, successfully or not. Any thread.
    bool isDone() const override;
    // Share of the body received, 0..1; 1 once done.
    float progress() const override;

    // The URL as it was requested.
    const std::string& url() const { return url_; }

    // The results below are empty until isDone(); after that they never change.
    // Empty on success; otherwise what went wrong (a connection failure, a time-out,
    // an HTTP status of 400 or more such as "HTTP/1.1 404 Not Found", a missing file).
    const std::string& error() const;
    // The HTTP status code of the final response; 0 for file URLs and failed connects.
    long responseCode() const;
    // The body received (also for error statuses).
    const std::vector<uint8_t>& bytes() const;
    // The body as text (bytes as they are, UTF-8 expected).
    std::string text() const;
    // The value of a header of the final response (name in any case); empty when absent.
    std::string responseHeader(std::string_view name) const;

    // Stops the transfer; it ends with the error "Request aborted". No-op once done.
    void abort();

private:
    std::string url_;
    std::shared_ptr<WebTransfer> transfer_;
    std::shared_ptr<WebClient> client_;
};

}  // namespace sanctuary
