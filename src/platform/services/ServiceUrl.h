#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sanctuary {

// An absolute http or https URL as the sign-in client uses it, parsed by
// libcurl's URL parser (the same one that later sends the request, so both
// read the address alike).
struct ServiceUrl {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case, IPv6 addresses without brackets
    std::string origin;  // "https://host:port" as curl normalises it (brackets kept)
    std::string path;    // with its query; "/" when the URL has none

    // Nothing for anything but an absolute http(s) URL with a host and without user info.
    static std::optional<ServiceUrl> parse(std::string_view url);

    // True only for a literal loopback address: 127.0.0.0/8, ::1, or an
    // IPv4-mapped 127.x address. Names ("localhost") are not: a name is
    // resolved, and what it resolves to is not ours to trust.
    bool isLoopback() const;
    // Passwords and tokens go only over https, or plain http that stays on the device.
    bool mayCarrySecrets() const { return scheme == "https" || isLoopback(); }
    // The URL as text again.
    std::string text() const { return origin + path; }
};

}  // namespace sanctuary
