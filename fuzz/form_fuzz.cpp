// What a client sends the sign-in service: the HTTP request reader, fed in two
// pieces, and the form body parser. Neither may crash, and a body the reader
// accepts is exactly as long as the request said.
#include <charconv>
#include <cstdlib>
#include <string>

#include "auth/FormFields.h"
#include "auth/HttpRequestParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sanctuary::auth;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t split = size ? data[0] % (size + 1) : 0;
    HttpRequestParser parser;
    HttpRequestParser::State state = parser.feed(bytes.substr(0, split));
    if (state == HttpRequestParser::State::NeedMore) state = parser.feed(bytes.substr(split));
    if (state == HttpRequestParser::State::Done) {
        const HttpRequest& request = parser.request();
        size_t length = 0;
        if (const std::string* header = request.header("content-length")) {
            std::from_chars(header->data(), header->data() + header->size(), length);
        }
        if (request.body.size() != length) std::abort();
        if (request.path.empty() || request.path.front() != '/') std::abort();
        FormFields::parse(request.body);
    } else if (state == HttpRequestParser::State::Refused) {
        if (parser.refusal().status < 400 || parser.refusal().status > 599) std::abort();
    }
    std::string error;
    auto form = FormFields::parse(bytes, &error);
    if (!form && error.empty()) std::abort();
    return 0;
}
