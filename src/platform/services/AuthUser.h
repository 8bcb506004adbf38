#pragma once

#include <optional>
#include <string>

namespace sanctuary {

// The signed-in user as the sign-in service describes it. Each value may be
// absent when the service does not give it.
struct AuthUser {
    std::optional<std::string> userId;       // the service's stable id ("sub")
    std::optional<std::string> displayName;  // "name"
    std::optional<std::string> email;        // "email"

    bool operator==(const AuthUser&) const = default;
};

}  // namespace sanctuary
