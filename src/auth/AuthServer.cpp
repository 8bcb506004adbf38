/*
 * Serves the sign-in endpoints over HTTP with one reader thread and a pool of workers. readLoop
 * polls the wake pipe, the listening socket and the unfinished connections, and feeds received
 * bytes to each connection's parser; a complete request leaves the list and becomes a job. A
 * worker runs the job, which gets its reply from answer, sends it and closes the socket. The job
 * queue and the connection counts are shared under one mutex. start prepares the sockets and
 * issuer before any thread runs; stop joins the reader first, then the workers.
 */
#include "auth/AuthServer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "auth/LogText.h"

namespace sanctuary::auth {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// How long a refused connection may go on sending before it is closed, so that
// the client reads the answer instead of a reset.
constexpr auto drainTime = std::chrono::seconds(1);
// How long one answer may take to leave.
constexpr int sendTimeoutSeconds = 5;

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

AuthAnswer jsonError(int status, const std::string& error, const std::string& description) {
    AuthAnswer answer;
    answer.status = status;
    answer.body = Json{{"error", error}, {"error_description", description}}.dump();
    answer.headers.emplace_back("Cache-Control", "no-store");
    return answer;
}

// Every answer is JSON, an empty one included.
std::string serialize(const AuthAnswer& answer) {
    // An empty body is sent as "{}", with a length of 2, so that the JSON content type stays true.
    const std::string& body = answer.body.empty() ? std::string("{}") : answer.body;
    std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    for (auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += body;
    return out;
}

void wipe(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

// Sends what fits without waiting; for short answers on fresh connections that is all of it.
void sendNow(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT keeps the reader thread from stalling on one client; MSG_NOSIGNAL makes a
        // closed peer an error instead of a SIGPIPE that could end the process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Sends all of `bytes`, waiting at most sendTimeoutSeconds for the client to take them.
void sendAll(int fd, const std::string& bytes) {
    // Accepted sockets are non-blocking for the reader's sake. A worker may wait, and the send
    // timeout has an effect only on a blocking socket.
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval timeout{sendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::string peerAddress(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

// The Host header values that name `issuer`: "host:port", and "host" alone on the scheme's default port.
std::optional<std::vector<std::string>> hostsOf(const std::string& issuer) {
    CURLU* url = curl_url();
    if (!url) return std::nullopt;
    // Stays empty when the URL does not parse or is neither http nor https; start then reports a
    // bad issuer.
    std::optional<std::vector<std::string>> hosts;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(url, CURLUPART_URL, issuer.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK &&
        (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0)) {
        // An https issuer with the host "Box" and no port gives "box:443" and "box"; with port
        // 8443 it gives only "box:8443".
        std::string name = lower(host);
        std::string defaultPort = std::strcmp(scheme, "https") == 0 ? "443" : "80";
        hosts.emplace();
        hosts->push_back(name + ":" + port);
        if (defaultPort == port) hosts->push_back(name);
    }
    // curl_free accepts null, so parts the chain above did not reach need no test.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(url);
    return hosts;
}

std::string trimSlash(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

// Holds the state of one run, made by start and dropped by stop. The connection list is local to
// the reader and needs no lock; workers get a connection's socket only through a job.
struct AuthServer::Http {
    struct Connection {
        int fd = -1;
        std::string peer;
        // The end of the time allowed for the request; a refusal moves it to the end of the drain
        // time.
        Clock::time_point deadline;
        HttpRequestParser parser;
        bool continueSent = false;
        bool draining = false;  // answered with a refusal; reads are thrown away until the client closes
    };

    int listenFd = -1;
    // A pipe that gets the reader out of poll: stop writes a byte to one end, the reader polls the
    // other.
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread reader;
    std::vector<std::thread> workers;

    std::atomic<bool> stopping{false};
    std::atomic<bool> listening{false};

    std::mutex mutex;  // guards jobs, perAddress and open
    std::condition_variable jobReady;
    std::deque<std::function<void()>> jobs;
    // Keyed by the peer's address text. Entries are erased at 0, so the map does not grow with
    // each address ever seen.
    std::map<std::string, int> perAddress;
    // Counts admitted connections until their sockets close, including those whose request waits
    // for a worker or is being answered.
    int open = 0;

    // Runs after stop has joined the threads that use these descriptors, or after a failed start,
    // where -1 marks those never opened.
    ~Http() {
        for (int fd : {listenFd, wakeRead, wakeWrite})
            if (fd >= 0) ::close(fd);
    }

    // Undoes the two increments made at accept, so it must run once per admitted connection. A
    // count of 2 becomes 1 and stays; the next call brings it to 0 and erases the entry.
    void release(const std::string& peer) {
        std::lock_guard lock(mutex);
        --open;
        if (--perAddress[peer] <= 0) perAddress.erase(peer);
    }
};

AuthServer::AuthServer(AuthServerOptions options) : options_(std::move(options)) {}

AuthServer::~AuthServer() { stop(); }

// Called on worker threads, several at once. It reads hosts_, issuer_ and options_, which stay
// unchanged while the workers run.
AuthAnswer AuthServer::answer(const HttpRequest& request) {
    // A request for another host is one a proxy or a rebinding name sent here by mistake.
    const std::string* host = request.header("host");
    if (!host || std::find(hosts_.begin(), hosts_.end(), lower(*host)) == hosts_.end())
        return jsonError(421, "invalid_request", "This service does not answer for that host.");
    // Browsers name the page that made the request: only pages of allowed origins may call.
    std::optional<std::string> allowedOrigin;
    // A request without this header, as from a client that is not a browser, goes on without the
    // test.
    if (const std::string* origin = request.header("origin")) {
        std::string wanted = lower(trimSlash(*origin));
        bool allowed = std::any_of(options_.allowedOrigins.begin(), options_.allowedOrigins.end(),
                                   [&](const std::string& o) { return lower(trimSlash(o)) == wanted; });
        if (!allowed) return jsonError(403, "invalid_request", "Requests from this web page are not accepted.");
        // The header's own spelling is kept, because the browser compares the reply with the
        // origin it sent.
        allowedOrigin = *origin;
    }

    AuthRequest inner;
    inner.method = request.method;
    inner.hasQuery = request.hasQuery;
    if (auto* type = request.header("content-type")) inner.contentType = *type;
    if (auto* authorization = request.header("authorization")) inner.authorization = *authorization;
    // A second copy of the body: it is wiped below once the service has returned, while the job
    // wipes the one in the request.
    inner.body = request.body;

    AuthAnswer out;
    const std::string& path = request.path;
    const std::string& method = request.method;
    auto allow = [&](const char* methods) {
        out = jsonError(405, "invalid_request", "This address does not take that method.");
        out.headers.emplace_back("Allow", methods);
    };
    if (path == AuthService::metadataPath) {
        if (method == "GET") out = service_->metadata(issuer_);
        else allow("GET");
    } else if (path == AuthService::tokenPath) {
        if (method == "POST") out = service_->token(inner);
        else allow("POST");
    } else if (path == AuthService::revocationPath) {
        if (method == "POST") out = service_->revoke(inner);
        else allow("POST");
    } else if (path == AuthService::userInfoPath) {
        if (method == "GET" || method == "POST") out = service_->userInfo(inner);
        else allow("GET, POST");
    } else {
        out = jsonError(404, "not_found", "There is nothing at this address.");
    }
    wipe(inner.body);
    // Only an origin that passed the check gets leave to read the answer. Vary tells caches that
    // the answer depends on the origin.
    if (allowedOrigin) {
        out.headers.emplace_back("Access-Control-Allow-Origin", *allowedOrigin);
        out.headers.emplace_back("Vary", "Origin");
    }
    return out;
}

bool AuthServer::start(std::string* error) {
    if (http_) return true;
    // Undoes a partial start, so that a later call can try again: dropping http_ closes what was
    // opened. It joins no thread, so it may be used only before the workers exist.
    auto failed = [&](std::string why) {
        if (error) *error = std::move(why);
        http_.reset();
        service_.reset();
        return false;
    };
    try {
        service_ = std::make_unique<AuthService>(options_.service);
    } catch (const std::exception& e) {
        return failed(e.what());
    }
    http_ = std::make_unique<Http>();

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string where = options_.address + ":" + std::to_string(options_.port);
    if (::getaddrinfo(options_.address.c_str(), std::to_string(options_.port).c_str(), &hints, &found) != 0 || !found)
        return failed("cannot listen on " + where + ": not an address");
    // Non-blocking lets the accept loop end once no connection is waiting; close-on-exec keeps the
    // socket out of child processes.
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (fd >= 0) {
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (found->ai_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) return failed("cannot listen on " + where + ": " + std::strerror(errno));
    http_->listenFd = fd;
    // With port 0 the system picks a free port, so the real one is read back for the issuer and
    // the log.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);

    // A colon in the address marks IPv6, which needs brackets in a URL to keep its colons apart
    // from the port.
    std::string host = options_.address.find(':') != std::string::npos ? "[" + options_.address + "]" : options_.address;
    issuer_ = trimSlash(options_.issuer.empty() ? "http://" + host + ":" + std::to_string(port_) : options_.issuer);
    auto hosts = hostsOf(issuer_);
    if (!hosts) return failed("the issuer \"" + issuer_ + "\" is not an http or https URL");
    hosts_ = *hosts;

    int pipeEnds[2];
    // Both ends are non-blocking, so the reader can empty the pipe without hanging and stop cannot
    // get stuck on its write.
    if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) return failed(std::string("cannot make a pipe: ") + std::strerror(errno));
    http_->wakeRead = pipeEnds[0];
    http_->wakeWrite = pipeEnds[1];

    // A setting of 0 or less takes the hardware thread count but at least 8: 4 gives 8, 16 gives
    // 16, and an unknown count, reported as 0, gives 8.
    size_t threads = options_.threads > 0 ? static_cast<size_t>(options_.threads)
                                          : std::max<size_t>(8, std::thread::hardware_concurrency());
    Http* http = http_.get();
    for (size_t i = 0; i < threads; ++i) {
        http->workers.emplace_back([http] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(http->mutex);
                    http->jobReady.wait(lock, [http] { return http->stopping || !http->jobs.empty(); });
                    // Tested before the queue, so jobs still waiting are left for stop to run.
                    if (http->stopping) return;
                    job = std::move(http->jobs.front());
                    http->jobs.pop_front();
                }
                // Runs with the mutex free: the job's call to release takes the same mutex, and
                // other workers can go on meanwhile.
                job();
            }
        });
    }
    // Set before the reader starts, so it cannot overwrite the false that the reader writes when
    // it ends.
    http->listening = true;
    http->reader = std::thread([this, http] { readLoop(*http); });
    service_->log("listening on " + where.substr(0, where.rfind(':')) + ":" + std::to_string(port_) + " as " + issuer_);
    return true;
}

bool AuthServer::running() const { return http_ && http_->listening; }

void AuthServer::stop() {
    if (!http_) return;
    http_->stopping = true;
    char one = 1;
    // The flag is set before this byte, so the woken reader sees it. A failed write to a full pipe
    // does no harm, as the bytes in it wake the reader too.
    [[maybe_unused]] ssize_t ignored = ::write(http_->wakeWrite, &one, 1);
    if (http_->reader.joinable()) http_->reader.join();
    {
        // Taking the mutex closes a gap: a worker that saw stopping as false while holding it is
        // asleep in wait by the time it is free, so the notify reaches it.
        std::lock_guard lock(http_->mutex);
    }
    http_->jobReady.notify_all();
    for (auto& worker : http_->workers) worker.join();
    // Requests still queued are not answered; their connections close.
    for (auto& job : http_->jobs) job();
    http_.reset();
}

void AuthServer::readLoop(Http& http) {
    std::list<Http::Connection> connections;
    auto finish = [&](std::list<Http::Connection>::iterator it) {
        ::close(it->fd);
        http.release(it->peer);
        return connections.erase(it);
    };
    // Only the sending side is shut, which marks the end of the answer. The socket stays open for
    // reading because closing it with unread data can make the system send a reset that costs the
    // client the answer.
    auto refuse = [&](Http::Connection& c, const AuthAnswer& answer, const std::string& why) {
        service_->log("refused a request with " + std::to_string(answer.status) + ": " + why);
        sendNow(c.fd, serialize(answer));
        ::shutdown(c.fd, SHUT_WR);
        c.draining = true;
        c.deadline = Clock::now() + drainTime;
    };
    auto deadline = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.requestDeadline));

    std::vector<pollfd> polled;
    while (!http.stopping) {
        polled.clear();
        // The two fixed entries come first, so the connection at position k of the list has its
        // events at index k + 2.
        polled.push_back({http.wakeRead, POLLIN, 0});
        polled.push_back({http.listenFd, POLLIN, 0});
        auto nearest = Clock::now() + std::chrono::seconds(1);
        for (auto& c : connections) {
            polled.push_back({c.fd, POLLIN, 0});
            nearest = std::min(nearest, c.deadline);
        }
        // The cast drops fractions, so 1 is added to avoid waking just before the deadline: 2.7 ms
        // left gives 2 and a wait of 3. A deadline 50 ms past gives -49, which is clamped to 0.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
        ::poll(polled.data(), polled.size(), static_cast<int>(std::clamp<long long>(wait + 1, 0, 1000)));
        if (http.stopping) break;

        if (polled[1].revents & POLLIN) {
            for (;;) {
                sockaddr_storage address{};
                socklen_t length = sizeof address;
                int fd = ::accept4(http.listenFd, reinterpret_cast<sockaddr*>(&address), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                std::string peer = peerAddress(address);
                bool admitted = false;
                {
                    std::lock_guard lock(http.mutex);
                    // Looking up an unseen peer makes an entry of 0, which the else branch removes
                    // when the connection is turned away.
                    if (http.open < options_.maxConnections && http.perAddress[peer] < options_.maxConnectionsPerAddress) {
                        ++http.open;
                        ++http.perAddress[peer];
                        admitted = true;
                    } else if (http.perAddress[peer] == 0) {
                        http.perAddress.erase(peer);
                    }
                }
                if (!admitted) {
                    // Over the cap the connection is answered at once and closed: it holds nothing.
                    service_->log("refused a connection from " + peer + ": too many open connections");
                    sendNow(fd, serialize(jsonError(503, "server_busy",
                                                    "Too many connections are open. Try again later.")));
                    ::close(fd);
                    continue;
                }
                // The deadline covers the whole request and is not extended as bytes arrive, so
                // sending slowly does not buy time.
                Http::Connection c{fd, peer, Clock::now() + deadline, HttpRequestParser(options_.limits)};
                connections.push_back(std::move(c));
            }
        }

        // Readable connections, in the order they were polled (skipping the two fixed entries).
        size_t index = 2;
        auto now = Clock::now();
        for (auto it = connections.begin(); it != connections.end(); ++index) {
            // Connections accepted in this pass lie beyond the polled entries and get no events
            // until the next poll. The for statement raises index on continue as well, so the
            // pairing holds after an erase.
            short events = index < polled.size() && polled[index].fd == it->fd ? polled[index].revents : 0;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[16 * 1024];
                ssize_t n = ::recv(it->fd, buffer, sizeof buffer, 0);
                // A result of 0 means the client closed its side; EAGAIN and EINTR only mean that
                // nothing was read this time.
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    it = finish(it);
                    continue;
                }
                if (n > 0 && !it->draining) {
                    auto state = it->parser.feed(std::string_view(buffer, static_cast<size_t>(n)));
                    // The bytes may hold a password, so the stack copy is cleared once the parser
                    // has been fed.
                    sodium_memzero(buffer, static_cast<size_t>(n));
                    if (state == HttpRequestParser::State::Refused) {
                        const HttpRefusal& r = it->parser.refusal();
                        refuse(*it, jsonError(r.status, r.error, r.description), r.description);
                    } else if (state == HttpRequestParser::State::Done) {
                        // The whole request is in: a request thread answers it and closes the connection.
                        auto request = std::make_shared<HttpRequest>(std::move(it->parser.request()));
                        // Both values are copied before the erase destroys the connection. The
                        // socket stays open and now belongs to the job, which closes and releases
                        // it, so finish is not used here.
                        int fd = it->fd;
                        std::string peer = it->peer;
                        connections.erase(it++);
                        std::lock_guard lock(http.mutex);
                        http.jobs.push_back([this, &http, fd, peer, request] {
                            // While stopping, the answer is skipped but the clean-up below still
                            // runs, which is why stop calls the jobs left in the queue.
                            if (!http.stopping) {
                                AuthAnswer out;
                                // An exception leaving a worker thread would end the process. The
                                // detail goes to the log, and the client gets a general message.
                                try {
                                    out = answer(*request);
                                } catch (const std::exception& e) {
                                    service_->log("internal error on " + request->method + " " + request->path + ": " + e.what());
                                    out = jsonError(500, "server_error",
                                                    "The sign-in service had an internal error. Try again later.");
                                }
                                // Only the method and path are logged: bodies and queries may hold secrets.
                                service_->log(request->method + " " + request->path + " " + std::to_string(out.status));
                                sendAll(fd, serialize(out));
                                ::shutdown(fd, SHUT_WR);
                            }
                            wipe(request->body);
                            ::close(fd);
                            http.release(peer);
                        });
                        http.jobReady.notify_one();
                        continue;
                    } else if (it->parser.wantsContinue() && !it->continueSent) {
                        sendNow(it->fd, "HTTP/1.1 100 Continue\r\n\r\n");
                        it->continueSent = true;
                    }
                }
            }
            // Reached by idle connections too. A draining one is closed; any other gets a 408
            // answer first and is closed in a later pass, after its drain time.
            if (now >= it->deadline) {
                if (it->draining) {
                    it = finish(it);
                    continue;
                }
                refuse(*it, jsonError(408, "invalid_request", "The request took too long to arrive."),
                       "the request took too long");
            }
            ++it;
        }
        char drained[64];
        // A byte left in the pipe would make each later poll return at once.
        while (::read(http.wakeRead, drained, sizeof drained) > 0) {
        }
    }
    // Connections without a complete request are closed unanswered; those handed to a job have
    // already left this list.
    http.listening = false;
    while (!connections.empty()) finish(connections.begin());
}

}  // namespace sanctuary::auth
