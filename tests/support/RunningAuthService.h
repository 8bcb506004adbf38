#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "auth/AuthServer.h"

namespace sanctuary::test {

// A sign-in service on 127.0.0.1 with a free port, a fresh database in a
// private folder, a clock the test moves by hand and a captured log. Stopped and
// removed when it goes. Only for test programs that link the service library.
class RunningAuthService {
public:
    explicit RunningAuthService(auth::AuthServerOptions options = {}) : folder_(freshFolder()) {
        options.address = "127.0.0.1";
        options.port = 0;
        options.service.databasePath = (folder_ / "accounts.db").string();
        options.service.clock = [this] { return now_.load(); };
        options.service.log = [this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        };
        server_ = std::make_unique<auth::AuthServer>(options);
        std::string error;
        if (!server_->start(&error)) throw std::runtime_error("the sign-in service did not start: " + error);
    }
    ~RunningAuthService() {
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The issuer URL, "http://127.0.0.1:<port>".
    std::string url() const { return server_->url(); }
    int port() const { return server_->port(); }
    auth::AuthService& service() { return server_->service(); }
    auth::AuthServer& server() { return *server_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::string databasePath() const { return (folder_ / "accounts.db").string(); }

    // Adds an account directly in the store.
    void addAccount(const std::string& email, const std::string& password, std::optional<std::string> name = {}) {
        auto normal = auth::AccountStore::normalizeEmail(email);
        service().accounts().add(*normal, name, service().hasher().hash(password), now_.load());
    }
    std::optional<auth::Account> account(const std::string& email) {
        return service().accounts().findByEmail(*auth::AccountStore::normalizeEmail(email));
    }

    // Moves the service's clock on.
    void advance(int64_t seconds) { now_ += seconds; }
    int64_t now() const { return now_.load(); }

    std::vector<std::string> logLines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static std::filesystem::path freshFolder() {
        static std::atomic<int> counter{0};
        auto folder = std::filesystem::temp_directory_path() /
                      ("sanctuary-auth-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::filesystem::path folder_;
    std::atomic<int64_t> now_{1'800'000'000};
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::unique_ptr<auth::AuthServer> server_;
};

// Polls `condition` until it holds or `timeout` passes; true when it held.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace sanctuary::test
