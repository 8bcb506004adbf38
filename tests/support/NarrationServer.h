#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace sanctuary::test {

// A static file server on 127.0.0.1 for narration tests: serves bodies put under
// paths with an ETag and a Last-Modified header, answers conditional GETs with
// 304, counts requests per path and can hold a path's answers until released.
// Stopped by stop() or its destructor.
class NarrationServer {
public:
    NarrationServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~NarrationServer() { stop(); }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            held_.clear();
        }
        released_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Serves `body` at `path`; each put gives a new ETag.
    void put(const std::string& path, std::string body, std::string contentType = "audio/wav") {
        std::lock_guard lock(mutex_);
        File& f = files_[path];
        f.body = std::move(body);
        f.type = std::move(contentType);
        f.etag = "\"v" + std::to_string(++version_) + "\"";
    }
    // Answers of `path` wait until release(path).
    void hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    void release(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(path);
        }
        released_.notify_all();
    }
    // Requests seen for `path`: all of them, and those answered 304.
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    int notModified(const std::string& path) {
        std::lock_guard lock(mutex_);
        return notModified_[path];
    }
    // Requests that have reached the handler of `path` (held or answered).
    bool waitForRequests(const std::string& path, int count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (requests(path) < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return requests(path) >= count;
    }

private:
    struct File {
        std::string body, type, etag;
    };

    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++counts_[req.path];
        released_.wait(lock, [&] { return stopping_ || held_.count(req.path) == 0; });
        auto it = files_.find(req.path);
        if (stopping_ || it == files_.end()) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        const File& f = it->second;
        res.set_header("ETag", f.etag);
        res.set_header("Last-Modified", "Wed, 23 Dec 2026 10:00:00 GMT");
        if (req.get_header_value("If-None-Match") == f.etag) {
            ++notModified_[req.path];
            res.status = 304;
            return;
        }
        res.set_content(f.body, f.type.c_str());
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    int version_ = 0;
    std::map<std::string, File> files_;
    std::set<std::string> held_;
    std::map<std::string, int> counts_, notModified_;
};

}  // namespace sanctuary::test
