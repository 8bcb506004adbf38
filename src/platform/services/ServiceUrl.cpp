/*
 * Splits an address into its parts with libcurl's URL API and tells whether its host is a literal
 * loopback address. parse() is a chain of refusals: the origin and path are put together only
 * after scheme, user info and host have passed. isLoopback() relies on the host parse() stores
 * without brackets, the form inet_pton reads.
 */
#include "platform/services/ServiceUrl.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sanctuary {

namespace {

// Frees the handle on every early return of parse(); curl_url_cleanup accepts null.
struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
};

// curl allocates the text, so it is copied and freed here. An absent part comes back as an error
// code and becomes nullopt.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

}  // namespace

std::optional<ServiceUrl> ServiceUrl::parse(std::string_view url) {
    // Control characters and blanks never belong in an address we send secrets to.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    UrlHandle handle;
    if (!handle.url) return std::nullopt;
    std::string text(url);
    // Without flags curl adds no default scheme, so "example.com/x" is refused.
    if (curl_url_set(handle.url, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    ServiceUrl out;
    out.scheme = lower(part(handle.url, CURLUPART_SCHEME).value_or(""));
    if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
    if (part(handle.url, CURLUPART_USER) || part(handle.url, CURLUPART_PASSWORD)) return std::nullopt;
    auto host = part(handle.url, CURLUPART_HOST);
    if (!host || host->empty()) return std::nullopt;
    std::string bracketed = lower(*host);
    out.host = bracketed;
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']')
        out.host = out.host.substr(1, out.host.size() - 2);
    auto port = part(handle.url, CURLUPART_PORT);
    out.origin = out.scheme + "://" + bracketed + (port ? ":" + *port : "");
    out.path = part(handle.url, CURLUPART_PATH).value_or("/");
    if (out.path.empty() || out.path.front() != '/') out.path = "/" + out.path;
    if (auto query = part(handle.url, CURLUPART_QUERY)) out.path += "?" + *query;
    return out;
}

bool ServiceUrl::isLoopback() const {
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // A zone id ("fe80::1%eth0") makes inet_pton fail: such an address is no loopback.
    if (::inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

}  // namespace sanctuary
