/*
 * Gives the main thread its view of a transfer that the shared WebClient runs. The constructor
 * fills a WebTransfer and submits it; the accessors test `done` first and return empty results
 * until it is set. Request and worker share ownership of the transfer, so a request can be
 * destroyed while the worker is still ending it.
 */
#include "platform/net/WebRequest.h"

#include "platform/net/WebClient.h"

#include <algorithm>
#include <cctype>

namespace sanctuary {

namespace {
// The accessors return references, so they need lasting empty objects to refer to before the
// transfer is done.
const std::string noText;
const std::vector<uint8_t> noBytes;
}  // namespace

WebRequest::WebRequest(std::string url, WebRequestOptions options) : url_(std::move(url)) {
    transfer_ = std::make_shared<WebTransfer>();
    // Must be complete before submit(), after which the worker reads the transfer without a lock.
    // url_ keeps the path as given.
    transfer_->url = !url_.empty() && url_.front() == '/' ? fileUrlFromPath(url_) : url_;
    transfer_->options = options;
    client_ = WebClient::shared();
    client_->submit(transfer_);
}

WebRequest::~WebRequest() { abort(); }

std::shared_ptr<WebRequest> WebRequest::get(std::string url, WebRequestOptions options) {
    return std::make_shared<WebRequest>(std::move(url), options);
}

bool WebRequest::isDone() const { return transfer_->done.load(std::memory_order_acquire); }

float WebRequest::progress() const {
    if (isDone()) return 1.0f;
    uint64_t expected = transfer_->expected.load(std::memory_order_relaxed);
    if (expected == 0) return 0.0f;
    uint64_t received = transfer_->received.load(std::memory_order_relaxed);
    // With 50 of 200 bytes this gives 0.25. It stops at 0.99 because 1 is kept for a published
    // result, and a decompressed body can outgrow the expected length.
    return received >= expected ? 0.99f : static_cast<float>(static_cast<double>(received) / static_cast<double>(expected));
}

const std::string& WebRequest::error() const { return isDone() ? transfer_->error : noText; }

long WebRequest::responseCode() const { return isDone() ? transfer_->responseCode : 0; }

const std::vector<uint8_t>& WebRequest::bytes() const { return isDone() ? transfer_->body : noBytes; }

std::string WebRequest::text() const {
    const auto& b = bytes();
    return std::string(b.begin(), b.end());
}

std::string WebRequest::responseHeader(std::string_view name) const {
    if (!isDone()) return {};
    // If a header was sent more than once, the first one is returned.
    for (const auto& [key, value] : transfer_->headers)
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    return {};
}

void WebRequest::abort() {
    if (!isDone()) client_->cancel(transfer_);
}

}  // namespace sanctuary
