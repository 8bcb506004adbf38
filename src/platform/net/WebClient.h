#pragma once

// Internal to platform/net: the worker thread that runs the transfers of WebRequest.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WebRequest.h"

namespace sanctuary {

// One transfer shared by its WebRequest (main thread) and the worker. The worker
// writes the results, then publishes them by setting `done` (release); readers
// look at them only after seeing `done` (acquire), so no lock guards them.
struct WebTransfer {
    std::string url;  // what the transfer fetches (a local path made into a file URL)
    WebRequestOptions options;

    std::vector<uint8_t> body;
    std::string error;
    long responseCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // of the final response, names lower case

    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> expected{0};
};

// Runs transfers on one worker thread with a multi handle. One client serves every
// request alive at a time; it is made on demand and stops once no request holds it.
class WebClient {
public:
    WebClient();
    // Ends the worker; transfers still running end with "Request aborted".
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The client of the running requests, made when there is none.
    static std::shared_ptr<WebClient> shared();

    // The schemes a transfer of `url` may be redirected to: web addresses only,
    // and from https only https.
    static const char* redirectProtocols(const std::string& url);

    // Hands a transfer to the worker. Any thread.
    void submit(std::shared_ptr<WebTransfer> transfer);
    // Asks the worker to stop a transfer. Any thread.
    void cancel(const std::shared_ptr<WebTransfer>& transfer);

private:
    struct Worker;
    void run();
    void wake();

    std::mutex mutex_;  // guards incoming_ and stopping_
    std::vector<std::shared_ptr<WebTransfer>> incoming_;
    bool stopping_ = false;
    std::unique_ptr<Worker> worker_;  // the multi handle and the running transfers
    std::thread thread_;
};

// "file://" + the percent-encoded absolute path.
std::string fileUrlFromPath(const std::string& path);

}  // namespace sanctuary
