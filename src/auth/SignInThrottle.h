#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "auth/Database.h"

namespace sanctuary::auth {

// Limits password guesses per e-mail address, known or not (so the answer does
// not tell which addresses have accounts). Every attempt is written down before
// the password is checked, so parallel guesses count too; a success wipes them.
// After `maxFailures` within `window` seconds, attempts are refused until
// `cooldown` seconds after the latest one.
class SignInThrottle {
public:
    SignInThrottle(Database& database, int maxFailures, int64_t window, int64_t cooldown);

    struct Decision {
        bool allowed = true;
        int64_t retryAfter = 0;  // seconds, when refused
    };
    // Refuses or records one attempt for the normalised address.
    Decision begin(const std::string& email, int64_t now);
    // Forgets the address's failures after a good password.
    void succeeded(const std::string& email);
    // Attempts recorded in the window (tests, diagnostics).
    int recentFailures(const std::string& email, int64_t now);

private:
    Database& database_;
    int maxFailures_;
    int64_t window_;
    int64_t cooldown_;
};

}  // namespace sanctuary::auth
