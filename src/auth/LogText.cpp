/*
 * Escapes text byte by byte for the log, letting bytes from 0x80 up through so that UTF-8 stays
 * whole.
 */
#include "auth/LogText.h"

namespace sanctuary::auth {

std::string escapeForLog(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Escaping the backslash keeps a typed "\x0a", which becomes "\x5cx0a", apart from a real
        // line feed.
        if (u < 0x20 || u == 0x7f || c == '\\') {
            out += "\\x";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace sanctuary::auth
