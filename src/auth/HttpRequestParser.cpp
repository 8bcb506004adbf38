/*
 * Assembles one HTTP/1.x request from chunks of any size. feed collects bytes in buffer_ until the
 * blank line that ends the headers, passes that head to parseHeaders once, and then gathers the
 * body until bodyLength_ bytes are there. parseHeaders fills request_ and takes the body length
 * and the wish for "100 Continue" from the headers. Refusals go through refuse, and both Done and
 * Refused are final, so one parser serves one request.
 */
#include "auth/HttpRequestParser.h"

#include <algorithm>
#include <charconv>

namespace sanctuary::auth {

namespace {

// Changes ASCII letters only, whatever the locale.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// RFC 9110 token characters, for methods and header names.
bool isToken(std::string_view text) {
    // An empty name is no token, which refuses a header line that begins with ':' and a request
    // line that begins with a space.
    if (text.empty()) return false;
    for (unsigned char c : text) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Lines are split only at CRLF, so a lone CR or LF can still sit inside a value; it is
        // caught here. Tabs and bytes from 0x80 up are let through.
        return (u < 0x20 && u != '\t') || u == 0x7f;
    });
}

}  // namespace

const std::string* HttpRequest::header(std::string_view name) const {
    for (auto& [key, value] : headers)
        if (key == name) return &value;
    return nullptr;
}

HttpRequestParser::State HttpRequestParser::refuse(int status, std::string error, std::string description) {
    refusal_ = {status, std::move(error), std::move(description)};
    state_ = State::Refused;
    buffer_.clear();
    return state_;
}

HttpRequestParser::State HttpRequestParser::feed(std::string_view bytes) {
    if (state_ != State::NeedMore) return state_;
    if (!headersDone_) {
        // The blank line may be split between two calls. Stepping back three bytes finds it
        // without rescanning the whole buffer: with "\r\n\r" at the end and "\n" arriving, the
        // search starts at that first '\r'.
        size_t searchFrom = buffer_.size() >= 3 ? buffer_.size() - 3 : 0;
        buffer_.append(bytes);
        size_t end = buffer_.find("\r\n\r\n", searchFrom);
        if (end == std::string::npos) {
            // Checked while the end is still missing, so that headers that never finish cannot
            // keep growing the buffer.
            if (buffer_.size() > limits_.maxHeaderBytes)
                return refuse(431, "invalid_request", "The request's headers are too large.");
            return state_;
        }
        // Checked again because the end may arrive in the same chunk that crosses the limit. The
        // blank line counts: with a limit of 16384, a head ending exactly there passes and one
        // byte more is refused.
        if (end + 4 > limits_.maxHeaderBytes)
            return refuse(431, "invalid_request", "The request's headers are too large.");
        std::string head = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        if (parseHeaders(head) == State::Refused) return state_;
        headersDone_ = true;
        // Whatever followed the blank line in this chunk is already the start of the body.
        request_.body.swap(buffer_);
    } else {
        request_.body.append(bytes);
    }
    // Without a Content-Length bodyLength_ stays 0, so the request is done as soon as its headers
    // are.
    if (request_.body.size() >= bodyLength_) {
        // Bytes past the body (a pipelined request) are not read: every answer closes the connection.
        request_.body.resize(bodyLength_);
        state_ = State::Done;
    }
    return state_;
}

// Expects the head without its closing blank line, so the last line has no CRLF of its own. On
// success the state is left at NeedMore, and feed decides whether the body is complete.
HttpRequestParser::State HttpRequestParser::parseHeaders(std::string_view head) {
    size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    // Splitting at the first and last space leaves surplus spaces in the target, where the check
    // below finds them: "GET /a b HTTP/1.1" gives the target "/a b" and is refused.
    size_t firstSpace = requestLine.find(' ');
    size_t lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return refuse(400, "invalid_request", "The request line is malformed.");
    std::string_view method = requestLine.substr(0, firstSpace);
    std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    std::string_view version = requestLine.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.find(' ') != std::string_view::npos || hasControl(target))
        return refuse(400, "invalid_request", "The request line is malformed.");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return refuse(505, "invalid_request", "Only HTTP/1.0 and HTTP/1.1 are spoken here.");
    // Refuses "*" and absolute URLs. The target is known not to be empty here, so front() has a
    // character to read.
    if (target.front() != '/') return refuse(400, "invalid_request", "The request target must be a path.");
    request_.method = std::string(method);
    request_.target = std::string(target);
    size_t question = target.find('?');
    request_.hasQuery = question != std::string_view::npos;
    // With no '?' the position is npos and substr keeps the whole target. Percent escapes are left
    // undecoded in the path.
    request_.path = std::string(target.substr(0, question));

    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        // Tested before the header is added: with a limit of 64 the 64th is accepted and the 65th
        // refused.
        if (request_.headers.size() >= limits_.maxHeaderCount)
            return refuse(431, "invalid_request", "The request has too many headers.");
        size_t colon = line.find(':');
        // Folded lines and names with blanks are refused: they let two readers of one request disagree.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return refuse(400, "invalid_request", "A request header is malformed.");
        std::string_view value = trim(line.substr(colon + 1));
        if (hasControl(value)) return refuse(400, "invalid_request", "A request header is malformed.");
        request_.headers.emplace_back(lower(line.substr(0, colon)), std::string(value));
    }

    bool lengthSeen = false;
    for (auto& [name, value] : request_.headers) {
        if (name == "content-length") {
            size_t length = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // A second Content-Length is refused even when it repeats the first. The number must
            // fill the whole value, so "+5", "-5" and "5, 5" fail, as does one too large for
            // size_t.
            if (lengthSeen || value.empty() || error != std::errc() || end != value.data() + value.size())
                return refuse(400, "invalid_request", "The request's Content-Length is malformed.");
            lengthSeen = true;
            if (length > limits_.maxBodyBytes) return refuse(413, "invalid_request", "The request body is too large.");
            bodyLength_ = length;
        } else if (name == "transfer-encoding") {
            // Refused even next to a Content-Length, so the body's length has a single source.
            return refuse(411, "invalid_request", "Send the request body with a Content-Length.");
        } else if (name == "content-encoding") {
            // Decoding would let a small body grow without bound; sign-in bodies are small anyway.
            if (lower(value) != "identity")
                return refuse(415, "invalid_request", "Encoded request bodies are not accepted.");
        } else if (name == "expect") {
            if (lower(value) != "100-continue") return refuse(417, "invalid_request", "Unknown expectation.");
            expectContinue_ = true;
        }
    }
    return state_;
}

}  // namespace sanctuary::auth
