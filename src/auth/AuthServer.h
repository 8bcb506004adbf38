#pragma once

#include <memory>
#include <string>

#include "auth/AuthService.h"

namespace sanctuary::auth {

// Where and how the service listens.
struct AuthServerOptions {
    // Loopback by default: put a TLS-terminating proxy in front for anything else.
    std::string address = "127.0.0.1";
    // 0 picks a free port (tests); see AuthServer::port().
    int port = 8765;
    // The issuer URL clients see; empty means "http://<address>:<port>".
    std::string issuer;
    // Request threads; 0 picks max(8, hardware threads).
    int threads = 0;
    AuthServiceOptions service;
};

// The sign-in service over HTTP: binds, answers on its own threads, stops.
class AuthServer {
public:
    explicit AuthServer(AuthServerOptions options);
    // Stops the service when still running.
    ~AuthServer();
    AuthServer(const AuthServer&) = delete;
    AuthServer& operator=(const AuthServer&) = delete;

    // Opens the database, binds and starts answering on a background thread.
    // False, with the reason in `error`, when the database or the address fails.
    bool start(std::string* error = nullptr);
    // Stops listening and waits for the request threads; safe to call twice.
    void stop();

    bool running() const;
    // The bound port (after start()).
    int port() const { return port_; }
    // The issuer, e.g. "http://127.0.0.1:8765" (after start()).
    const std::string& url() const { return issuer_; }
    // The protocol behind the HTTP front (after start()).
    AuthService& service() { return *service_; }

private:
    struct Http;

    AuthServerOptions options_;
    std::unique_ptr<AuthService> service_;
    std::unique_ptr<Http> http_;
    int port_ = 0;
    std::string issuer_;
};

}  // namespace sanctuary::auth
