/*
 * Runs the service's HTTP layer over raw sockets, and the request parser and log escaping
 * directly, with input an ordinary client would not produce. Byte strings go out through a socket
 * wrapper that reads until the service closes the connection, and a small parser turns the reply
 * into status, header block and JSON. The server tests start their own service with limits small
 * enough to reach quickly, then look at the answers, the failure count or the log. Connections
 * kept open in a test are part of its setup: they take up the capacity being measured, so when
 * they are created and destroyed matters.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "auth/HttpRequestParser.h"
#include "auth/LogText.h"
#include "support/RunningAuthService.h"

using namespace sanctuary;
using namespace sanctuary::test;
using Json = nlohmann::json;

namespace {

// A raw connection to the service, for requests no ordinary client would send.
class RawConnection {
public:
    explicit RawConnection(int port, const char* address = "127.0.0.1") {
        bool v6 = std::string(address).find(':') != std::string::npos;
        fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int rc = -1;
        if (v6) {
            sockaddr_in6 where{};
            where.sin6_family = AF_INET6;
            where.sin6_port = htons(static_cast<uint16_t>(port));
            ::inet_pton(AF_INET6, address, &where.sin6_addr);
            rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where);
        } else {
            sockaddr_in where{};
            where.sin_family = AF_INET;
            where.sin_port = htons(static_cast<uint16_t>(port));
            ::inet_pton(AF_INET, address, &where.sin_addr);
            rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where);
        }
        if (rc != 0) throw std::runtime_error("cannot connect to the service");
    }
    ~RawConnection() { ::close(fd_); }
    // The object owns its descriptor; a copy would close the same number twice, perhaps after it
    // had been given to another connection.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Sends what it can; a service that closed early makes the rest fail quietly.
    void send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the whole test process.
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            // The kernel may take fewer bytes than offered, so the next round goes on from where
            // this one stopped.
            sent += static_cast<size_t>(n);
        }
    }
    // Everything the service sends until it closes, or what came within `timeout`.
    std::string readAll(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::string out;
        // One deadline covers the whole read, so a service that trickles bytes cannot extend it.
        // The steady clock keeps changes of the system time out of the sum.
        auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return out;
            pollfd p{fd_, POLLIN, 0};
            // Zero means the time ran out and a negative value an error; either way the bytes
            // collected so far are returned, so a caller cannot tell a timeout from a close by the
            // result alone.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return out;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero is the service's orderly close, the usual way out; a reset ends the read in the
            // same way.
            if (n <= 0) return out;
            out.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    int fd_ = -1;
};

// A status of 0 means that no complete answer came, so a comparison with a real status fails
// without further checks.
struct RawAnswer {
    int status = 0;
    std::string head;
    Json json;
    // Matches a complete line, name and value, with exact case. The line break demanded on both
    // sides keeps part of a longer header from matching.
    bool hasHeader(const std::string& line) const { return head.find("\r\n" + line + "\r\n") != std::string::npos; }
};

RawAnswer parseAnswer(const std::string& bytes) {
    RawAnswer out;
    size_t split = bytes.find("\r\n\r\n");
    // Bytes that do not start as an HTTP/1.1 answer, or whose header block never ends, give the
    // default answer with status 0.
    if (bytes.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) return out;
    // "HTTP/1.1 " is 9 characters long, so the three digits of the status start at index 9.
    out.status = std::stoi(bytes.substr(9, 3));
    // Keeps the line break of the last header, which hasHeader needs to find that line too.
    out.head = bytes.substr(0, split + 2);
    // Skips the four bytes of the blank line. With exceptions off, a body that is not JSON gives a
    // discarded value, for which is_object() is false.
    out.json = Json::parse(bytes.substr(split + 4), nullptr, false);
    return out;
}

// Uses a new connection for each request and returns once the service closes it. If the service
// kept it open, every call would last the full ten seconds of readAll.
RawAnswer exchange(int port, const std::string& request) {
    RawConnection connection(port);
    connection.send(request);
    return parseAnswer(connection.readAll());
}

// The port belongs in the value: the service answers 421 to a Host that has the right address but
// another port.
std::string hostOf(const RunningAuthService& service) { return "127.0.0.1:" + std::to_string(service.port()); }

}  // namespace

// Runs each request through a fresh parser twice, whole and byte by byte, and expects the same
// state both times, so no verdict may depend on how the network cuts the bytes.
TEST(HttpRequestParser, RefusesWhatBreaksALimitOrTheProtocol) {
    using State = auth::HttpRequestParser::State;
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        // Compared only for refused requests; the other cases carry 0 as a filler.
        int status;
    };
    // Holds 20000 short header lines and no closing blank line, which the table entry adds.
    std::string manyHeaders = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 20000; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    const std::string gzipped = "\x1f\x8b\x08\x00\x00\x00\x00\x00";
    // Several refusals must come before the request is complete: "endless header" never ends its
    // line, and "body too large" is refused for its declared 65537 bytes though no body byte
    // follows. The NeedMore cases show the opposite, input that is valid so far but unfinished.
    const std::vector<Case> cases = {
        {"whole request", "POST /t HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc", State::Done, 0},
        {"no body", "GET /t?x HTTP/1.0\r\nHost: h\r\n\r\n", State::Done, 0},
        {"headers still coming", "GET /t HTTP/1.1\r\nHost: h\r\n", State::NeedMore, 0},
        {"body still coming", "POST /t HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc", State::NeedMore, 0},
        {"encoded body", "POST /t HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: 8\r\n\r\n" + gzipped,
         State::Refused, 415},
        {"chunked body", "POST /t HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", State::Refused,
         411},
        {"too many headers", manyHeaders + "\r\n", State::Refused, 431},
        {"headers too large", "GET / HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", State::Refused, 431},
        {"endless header", "GET / HTTP/1.1\r\nX: " + std::string(20000, 'a'), State::Refused, 431},
        {"body too large", "POST /t HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", State::Refused, 413},
        {"two lengths", "POST /t HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", State::Refused, 400},
        {"signed length", "POST /t HTTP/1.1\r\nContent-Length: +1\r\n\r\na", State::Refused, 400},
        {"folded header", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", State::Refused, 400},
        {"control in target", std::string("GET /a\x01 HTTP/1.1\r\n\r\n"), State::Refused, 400},
        {"absolute target", "GET http://h/ HTTP/1.1\r\n\r\n", State::Refused, 400},
        {"other version", "GET / HTTP/2.0\r\n\r\n", State::Refused, 505},
        {"unknown expectation", "POST / HTTP/1.1\r\nExpect: magic\r\nContent-Length: 1\r\n\r\n", State::Refused, 417},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and a byte at a time as a slow client sends it.
        for (bool split : {false, true}) {
            auth::HttpRequestParser parser;
            State state = State::NeedMore;
            // Only the state after the last byte is kept, so a refusal has to hold while the rest
            // of the request is still being fed.
            if (split)
                for (char b : c.bytes) state = parser.feed(std::string_view(&b, 1));
            else
                state = parser.feed(c.bytes);
            EXPECT_EQ(state, c.state);
            if (state == State::Refused) {
                EXPECT_EQ(parser.refusal().status, c.status);
            }
        }
    }
    auth::HttpRequestParser parser;
    // Six bytes follow the headers but Content-Length is 3, so the request is done with body "abc"
    // and the surplus stays out of it. The header is sent as "HOST" and looked up as "host": names
    // ignore case while the value "Here" keeps its own.
    ASSERT_EQ(parser.feed("POST /t?q HTTP/1.1\r\nHOST: Here\r\nContent-Length: 3\r\n\r\nabcdef"), State::Done);
    EXPECT_EQ(parser.request().method, "POST");
    EXPECT_EQ(parser.request().path, "/t");
    EXPECT_TRUE(parser.request().hasQuery);
    // Has to stop the test on failure, since the next check dereferences the pointer.
    ASSERT_NE(parser.request().header("host"), nullptr);
    EXPECT_EQ(*parser.request().header("host"), "Here");
    EXPECT_EQ(parser.request().body, "abc");
}

// Sends each request on its own connection and expects a JSON object even for those refused before
// any endpoint handles them.
TEST(AuthServer, EveryAnswerIsJsonAndForeignHostsAndPagesAreRefused) {
    auth::AuthServerOptions options;
    options.allowedOrigins = {"https://sanctuary.example"};
    RunningAuthService service(options);
    service.addAccount("ada@example.org", "correct horse battery", "Ada");
    const std::string host = "Host: " + hostOf(service) + "\r\n";
    // The password is wrong on purpose: a request that passes the host and origin checks ends in
    // 400 invalid_grant, which tells it apart from those stopped earlier with 421 or 403.
    const std::string signIn = "grant_type=password&username=ada%40example.org&password=wrong";
    // Each header passed in must end with its own line break. Content-Length is computed from the
    // body, so the refusals below cannot stem from a wrong length.
    auto post = [&](const std::string& headers, const std::string& body) {
        return "POST /oauth/token HTTP/1.1\r\n" + headers + "Content-Type: application/x-www-form-urlencoded\r\n" +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    struct Case {
        const char* name;
        std::string request;
        int status;
        std::string error;  // empty: no error code expected
    };
    // The last two entries differ only in their Origin, so 403 against 400 isolates that check.
    // The three 421 entries do the same for Host: absent, another name, and the right address with
    // port 1.
    const std::vector<Case> cases = {
        {"metadata", "GET /.well-known/oauth-authorization-server HTTP/1.1\r\n" + host + "\r\n", 200, ""},
        {"nothing there", "GET /admin HTTP/1.1\r\n" + host + "\r\n", 404, "not_found"},
        {"wrong method", "DELETE /oauth/token HTTP/1.1\r\n" + host + "\r\n", 405, "invalid_request"},
        {"too large", "POST /oauth/token HTTP/1.1\r\n" + host + "Content-Length: 100000\r\n\r\n", 413,
         "invalid_request"},
        {"gzip body", "POST /oauth/token HTTP/1.1\r\n" + host +
                          "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd", 415, "invalid_request"},
        {"no host", post("", signIn), 421, "invalid_request"},
        {"another host", post("Host: sanctuary.attacker.example\r\n", signIn), 421, "invalid_request"},
        {"another port", post("Host: 127.0.0.1:1\r\n", signIn), 421, "invalid_request"},
        {"foreign page", post(host + "Origin: https://attacker.example\r\n", signIn), 403, "invalid_request"},
        {"allowed page", post(host + "Origin: https://sanctuary.example\r\n", signIn), 400, "invalid_grant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawAnswer answer = exchange(service.port(), c.request);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.hasHeader("Content-Type: application/json")) << answer.head;
        // Stops here if the body was no JSON object, since the lookups by key below need one.
        ASSERT_TRUE(answer.json.is_object());
        if (c.error.empty()) {
            EXPECT_FALSE(answer.json.contains("error"));
        } else {
            EXPECT_EQ(answer.json["error"], c.error);
            EXPECT_TRUE(answer.json["error_description"].is_string());
        }
    }
    // Only the one allowed page's wrong password counted: refused pages cannot lock the account.
    EXPECT_EQ(service.service().throttle().recentFailures("ada@example.org", service.now()), 1);
    // Another wrong password, so it must follow the count check above. The page's origin has to be
    // named on the failed answer too, or a browser would keep the error from the page.
    RawAnswer allowed = exchange(service.port(), post(host + "Origin: https://sanctuary.example\r\n", signIn));
    EXPECT_TRUE(allowed.hasHeader("Access-Control-Allow-Origin: https://sanctuary.example")) << allowed.head;
}

// Opens four unfinished requests against two request threads, expects a fifth client to be served
// at once, and then expects the four to be timed out.
TEST(AuthServer, SlowClientsNeitherHoldTheThreadsNorStayForever) {
    auth::AuthServerOptions options;
    options.threads = 2;
    options.requestDeadline = 3.0;
    RunningAuthService service(options);
    const std::string metadata =
        "GET /.well-known/oauth-authorization-server HTTP/1.1\r\nHost: " + hostOf(service) + "\r\n\r\n";

    // More slow connections than request threads, each part-way through its headers.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 4; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        // No blank line follows, so the headers stay unfinished and the service can only wait for
        // more.
        slow.back()->send("POST /oauth/token HTTP/1.1\r\nX-Slow: 1\r\n");
    }
    // Answered while they dawdle, before the deadline frees anything.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(exchange(service.port(), metadata).status, 200);
    // The bound equals the request deadline: a slower answer might merely have waited until the
    // timeouts freed the threads.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // Past the deadline each slow connection is told so and closed.
    for (auto& connection : slow) EXPECT_EQ(parseAnswer(connection->readAll()).status, 408);
}

// Fills the per-address limit with silent connections, checks that the next one is turned away,
// and frees one place to see that it can be used again.
TEST(AuthServer, OneAddressCannotHoldEveryConnection) {
    auth::AuthServerOptions options;
    options.maxConnectionsPerAddress = 3;
    RunningAuthService service(options);
    std::vector<std::unique_ptr<RawConnection>> idle;
    // The vector keeps the connections open; as temporaries they would close at once and the limit
    // would not be reached.
    for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawConnection>(service.port()));
    RawConnection extra(service.port());
    // Nothing is sent first: the 503 comes for the connection itself, not for a request.
    RawAnswer refused = parseAnswer(extra.readAll());
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.json["error"], "server_busy");
    // Once one closes there is room again.
    idle.pop_back();
    const std::string metadata =
        "GET /.well-known/oauth-authorization-server HTTP/1.1\r\nHost: " + hostOf(service) + "\r\n\r\n";
    // Repeated because the service may notice the closed connection only after the next one
    // arrives; a probe that comes too early gets another 503.
    EXPECT_TRUE(eventually([&] { return exchange(service.port(), metadata).status == 200; }));
}

// Sends line breaks in the target and in a header value, checks every logged line, and then checks
// the escaping function on its own.
TEST(AuthServer, OutsideTextInTheLogCannotStartALine) {
    RunningAuthService service;
    // If "%0a" were decoded on its way to the log, the rest of the target would begin a line that
    // looks like a separate entry.
    std::string forged = "/x%0a2026-01-01T00:00:00Z signed in ada@example.org";
    exchange(service.port(), "GET " + forged + " HTTP/1.1\r\nHost: " + hostOf(service) + "\r\n\r\n");
    // A raw line break inside a header value never reaches the service's routing.
    exchange(service.port(), "GET /x HTTP/1.1\r\nHost: " + hostOf(service) + "\rsigned in\r\n\r\n");
    auto lines = service.logLines();
    // With an empty log the loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        // rfind from position 0 looks only at the start of the line, so the forged text may appear
        // further along.
        EXPECT_NE(line.rfind("2026-01-01", 0), 0u) << line;
    }

    struct Case {
        std::string text;
        std::string logged;
    };
    // The backslash is escaped as well, so a typed "\x0a" becomes "\x5cx0a" and cannot be mistaken
    // for an escaped line break. The two UTF-8 bytes of the accented letter pass unchanged.
    const std::vector<Case> cases = {
        {"plain text", "plain text"},
        {"two\nlines", "two\\x0alines"},
        {"cr\rtab\tdel\x7f", "cr\\x0dtab\\x09del\\x7f"},
        {"a\\x0a is not a break", "a\\x5cx0a is not a break"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(auth::escapeForLog(c.text), c.logged) << c.text;
}

// Starts a server on the IPv6 loopback address and compares its URL with what its metadata
// announces; the machine running the test needs IPv6.
TEST(AuthServer, IssuerOfAnIpv6AddressHasBrackets) {
    auth::AuthServerOptions options;
    options.address = "::1";
    // Port 0 lets the system choose a free port, so the real number is known only after start().
    options.port = 0;
    options.service.databasePath = ":memory:";
    auth::AuthServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    // Without brackets the colons of the address would run into the one before the port.
    EXPECT_EQ(server.url(), "http://[::1]:" + std::to_string(server.port()));
    // The socket takes the bare address; the brackets belong only to the URL and the Host header.
    RawConnection connection(server.port(), "::1");
    connection.send("GET /.well-known/oauth-authorization-server HTTP/1.1\r\nHost: [::1]:" +
                    std::to_string(server.port()) + "\r\n\r\n");
    RawAnswer answer = parseAnswer(connection.readAll());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["issuer"], server.url());
    EXPECT_EQ(answer.json["token_endpoint"], server.url() + "/oauth/token");
}
