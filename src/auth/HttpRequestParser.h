#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sanctuary::auth {

// What one request may bring before the service looks at it.
struct HttpLimits {
    size_t maxHeaderBytes = 16 * 1024;  // request line and headers together
    size_t maxHeaderCount = 64;
    size_t maxBodyBytes = 64 * 1024;
};

// One HTTP/1.x request as read from a connection. Header names are lower case.
struct HttpRequest {
    std::string method;
    std::string target;  // as sent: "/oauth/token?x=y"
    std::string path;    // the target without its query
    bool hasQuery = false;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that (lower-case) name, or nullptr.
    const std::string* header(std::string_view name) const;
};

// Why a request was refused while it was read: the status and the texts of a
// JSON error answer.
struct HttpRefusal {
    int status = 400;
    std::string error;
    std::string description;
};

// Reads one request from bytes as they arrive, refusing it as soon as it breaks
// a limit or the rules of the protocol: bodies only with Content-Length (no
// chunked transfer), no Content-Encoding, header count and size capped.
class HttpRequestParser {
public:
    explicit HttpRequestParser(HttpLimits limits = {}) : limits_(limits) {}

    enum class State { NeedMore, Done, Refused };
    // Takes the next bytes. After Done or Refused further bytes are ignored.
    State feed(std::string_view bytes);
    State state() const { return state_; }
    // True once the headers are in and the client waits for "100 Continue".
    bool wantsContinue() const { return headersDone_ && expectContinue_ && state_ == State::NeedMore; }

    // Valid after Done.
    HttpRequest& request() { return request_; }
    // Valid after Refused.
    const HttpRefusal& refusal() const { return refusal_; }

private:
    State refuse(int status, std::string error, std::string description);
    State parseHeaders(std::string_view head);

    HttpLimits limits_;
    State state_ = State::NeedMore;
    std::string buffer_;
    bool headersDone_ = false;
    bool expectContinue_ = false;
    size_t bodyLength_ = 0;
    HttpRequest request_;
    HttpRefusal refusal_;
};

}  // namespace sanctuary::auth
