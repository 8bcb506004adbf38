#include "platform/services/ServiceUrl.h"

#include <cctype>

namespace sanctuary {

std::optional<ServiceUrl> ServiceUrl::parse(std::string_view url) {
    ServiceUrl out;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    for (char c : url.substr(0, schemeEnd)) out.scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
    std::string_view rest = url.substr(schemeEnd + 3);
    size_t pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view path = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    for (char c : authority)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    size_t hash = path.find('#');
    if (hash != std::string_view::npos) path = path.substr(0, hash);

    std::string_view host = authority;
    std::string_view port;
    if (host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        port = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!port.empty() && port.front() != ':') return std::nullopt;
        if (!port.empty()) port.remove_prefix(1);
    } else if (size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.empty()) return std::nullopt;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    if (port.size() > 5 || (!port.empty() && std::stoi(std::string(port)) > 65535)) return std::nullopt;

    for (char c : host) out.host.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    out.origin = out.scheme + "://" + std::string(authority);
    out.path = path.empty() ? "/" : std::string(path);
    if (out.path.front() != '/') out.path = "/" + out.path;
    return out;
}

bool ServiceUrl::isLoopback() const {
    if (host == "localhost" || host == "::1") return true;
    return host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace sanctuary
