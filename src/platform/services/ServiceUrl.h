#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sanctuary {

// An absolute http or https URL split for an HTTP client: the origin
// ("https://host:port") and the path with its query ("/oauth/token").
struct ServiceUrl {
    std::string scheme;  // "http" or "https"
    std::string host;    // without brackets
    std::string origin;
    std::string path;    // "/" when the URL has none

    // Nothing for anything but an absolute http(s) URL with a host and without user info.
    static std::optional<ServiceUrl> parse(std::string_view url);

    // 127.0.0.0/8, ::1 or localhost: traffic that never leaves the device.
    bool isLoopback() const;
    // Passwords and tokens go only over https, or plain http that stays on the device.
    bool mayCarrySecrets() const { return scheme == "https" || isLoopback(); }
    // The URL as text again.
    std::string text() const { return origin + path; }
};

}  // namespace sanctuary
