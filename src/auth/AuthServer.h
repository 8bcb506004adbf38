#pragma once

#include <memory>
#include <string>
#include <vector>

#include "auth/AuthService.h"
#include "auth/HttpRequestParser.h"

namespace sanctuary::auth {

// Where and how the service listens.
struct AuthServerOptions {
    // Loopback by default: put a TLS-terminating proxy in front for anything else.
    // An IPv4 or IPv6 address ("127.0.0.1", "::1").
    std::string address = "127.0.0.1";
    // 0 picks a free port (tests); see AuthServer::port().
    int port = 8765;
    // The issuer URL clients see; empty means "http://<address>:<port>" (the
    // address in brackets for IPv6). Requests for any other Host are refused.
    std::string issuer;
    // Request threads; 0 picks max(8, hardware threads). Slow clients take no
    // thread: requests are read whole before one is given to a thread.
    int threads = 0;
    // Seconds a connection has from being accepted to having sent its whole request.
    double requestDeadline = 10.0;
    // Open connections one client address may hold, and all clients together.
    int maxConnectionsPerAddress = 16;
    int maxConnections = 512;
    // Web origins ("https://example.org") whose pages may call the service; a
    // request carrying any other Origin header is refused. None by default.
    std::vector<std::string> allowedOrigins;
    HttpLimits limits;
    AuthServiceOptions service;
};

// The sign-in service over HTTP/1.1: binds, reads requests on one thread with a
// deadline and per-address cap, answers them on a pool of threads (one answer
// per connection, then it closes), stops.
class AuthServer {
public:
    explicit AuthServer(AuthServerOptions options);
    // Stops the service when still running.
    ~AuthServer();
    AuthServer(const AuthServer&) = delete;
    AuthServer& operator=(const AuthServer&) = delete;

    // Opens the database, binds and starts answering on background threads.
    // False, with the reason in `error`, when the database, the address or the issuer fails.
    bool start(std::string* error = nullptr);
    // Stops listening, closes every connection and waits for the threads; safe to call twice.
    void stop();

    bool running() const;
    // The bound port (after start()).
    int port() const { return port_; }
    // The issuer, e.g. "http://127.0.0.1:8765" (after start()).
    const std::string& url() const { return issuer_; }
    // The protocol behind the HTTP front (after start()).
    AuthService& service() { return *service_; }

    // The answer to one whole request, as the request threads give it (also for fuzzing and tests).
    AuthAnswer answer(const HttpRequest& request);

private:
    struct Http;
    // The connection thread: accepts, enforces the caps and deadline, hands whole requests on.
    void readLoop(Http& http);

    AuthServerOptions options_;
    std::unique_ptr<AuthService> service_;
    std::unique_ptr<Http> http_;
    int port_ = 0;
    std::string issuer_;
    std::vector<std::string> hosts_;  // accepted Host header values, lower case
};

}  // namespace sanctuary::auth
