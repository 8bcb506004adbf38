/*
 * Turns a form-encoded body into a map of decoded fields. parse cuts the body at each '&' and each
 * pair at its first '=' before decoding, so encoded separators inside a value survive. The first
 * bad escape or repeated name rejects the whole body. Values can be secrets, so decode wipes its
 * partial output on failure and the destructor wipes the stored values.
 */
#include "auth/FormFields.h"

#include <sodium.h>

namespace sanctuary::auth {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    // Decoding never lengthens the text, so after this the buffer is not reallocated, which would
    // leave unwiped pieces behind.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2 and is refused, while "%41"
            // gives 4 * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size()) {
                sodium_memzero(out.data(), out.size());
                return std::nullopt;
            }
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                sodium_memzero(out.data(), out.size());
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> FormFields::parse(std::string_view body, std::string* error) {
    FormFields form;
    size_t start = 0;
    // An empty body or a trailing '&' yields an empty pair, which is skipped; start then passes
    // the size and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        auto name = decode(pair.substr(0, equals));
        auto value = decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value) {
            if (error) *error = "the body is not valid form encoding";
            return std::nullopt;
        }
        // Names are compared after decoding, so "a=1&%61=2" counts as a repeat.
        if (!form.fields_.emplace(*name, std::move(*value)).second) {
            if (error) *error = "the field \"" + name->substr(0, 40) + "\" is given more than once";
            return std::nullopt;
        }
    }
    return form;
}

FormFields::~FormFields() {
    for (auto& [name, value] : fields_)
        if (!value.empty()) sodium_memzero(value.data(), value.size());
}

const std::string* FormFields::find(std::string_view name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
}

}  // namespace sanctuary::auth
