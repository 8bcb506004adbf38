#include "auth/AuthServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace sanctuary::auth {

struct AuthServer::Http {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> finished{false};
};

namespace {

AuthRequest toRequest(const httplib::Request& request) {
    AuthRequest out;
    out.method = request.method;
    out.contentType = request.get_header_value("Content-Type");
    out.body = request.body;
    out.authorization = request.get_header_value("Authorization");
    out.hasQuery = request.target.find('?') != std::string::npos;
    return out;
}

void send(const AuthAnswer& answer, httplib::Response& response) {
    response.status = answer.status;
    for (auto& [name, value] : answer.headers) response.set_header(name, value);
    if (!answer.body.empty()) response.set_content(answer.body, "application/json");
}

}  // namespace

AuthServer::AuthServer(AuthServerOptions options) : options_(std::move(options)) {}

AuthServer::~AuthServer() { stop(); }

bool AuthServer::start(std::string* error) {
    if (http_) return true;
    try {
        service_ = std::make_unique<AuthService>(options_.service);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    http_ = std::make_unique<Http>();
    httplib::Server& server = http_->server;
    size_t threads = options_.threads > 0 ? static_cast<size_t>(options_.threads)
                                          : std::max<size_t>(8, std::thread::hardware_concurrency());
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Sign-in requests are small; anything large is not one of ours.
    server.set_payload_max_length(64 * 1024);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_timeout(5);

    AuthService* service = service_.get();
    auto handle = [service](auto method) {
        return [service, method](const httplib::Request& request, httplib::Response& response) {
            send((service->*method)(toRequest(request)), response);
        };
    };
    server.Post(AuthService::tokenPath, handle(&AuthService::token));
    server.Post(AuthService::revocationPath, handle(&AuthService::revoke));
    server.Get(AuthService::userInfoPath, handle(&AuthService::userInfo));
    server.Post(AuthService::userInfoPath, handle(&AuthService::userInfo));
    server.Get(AuthService::discoveryPath, [this](const httplib::Request&, httplib::Response& response) {
        send(service_->discovery(issuer_), response);
    });
    server.set_exception_handler([service](const httplib::Request& request, httplib::Response& response,
                                           std::exception_ptr failure) {
        std::string reason = "unknown error";
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
        service->log("internal error on " + request.method + " " + request.path + ": " + reason);
        response.status = 500;
        response.set_header("Cache-Control", "no-store");
        response.set_content(
            R"({"error":"server_error","error_description":"The sign-in service had an internal error. Try again later."})",
            "application/json");
    });
    // Only the method and path are logged: bodies and query strings may hold secrets.
    server.set_logger([service](const httplib::Request& request, const httplib::Response& response) {
        service->log(request.method + " " + request.path + " " + std::to_string(response.status));
    });

    int bound = -1;
    if (options_.port == 0) {
        bound = server.bind_to_any_port(options_.address);
    } else if (server.bind_to_port(options_.address, options_.port)) {
        bound = options_.port;
    }
    if (bound <= 0) {
        if (error) *error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port);
        http_.reset();
        service_.reset();
        return false;
    }
    port_ = bound;
    issuer_ = options_.issuer.empty() ? "http://" + options_.address + ":" + std::to_string(port_) : options_.issuer;
    while (!issuer_.empty() && issuer_.back() == '/') issuer_.pop_back();
    http_->thread = std::thread([http = http_.get()] {
        http->server.listen_after_bind();
        http->finished = true;
    });
    // stop() only reaches a server that has begun listening.
    while (!http_->server.is_running() && !http_->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    service_->log("listening on " + options_.address + ":" + std::to_string(port_) + " as " + issuer_);
    return true;
}

bool AuthServer::running() const { return http_ && http_->server.is_running(); }

void AuthServer::stop() {
    if (!http_) return;
    http_->server.stop();
    if (http_->thread.joinable()) http_->thread.join();
    http_.reset();
}


}  // namespace sanctuary::auth
