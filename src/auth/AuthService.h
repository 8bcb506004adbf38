#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth/AccountStore.h"
#include "auth/Database.h"
#include "auth/FormFields.h"
#include "auth/PasswordHasher.h"
#include "auth/SessionStore.h"
#include "auth/SignInThrottle.h"

namespace sanctuary::auth {

// How the sign-in service behaves. Times in seconds.
struct AuthServiceOptions {
    // The account database file; created when missing.
    std::string databasePath = "sanctuary-auth.db";
    int64_t accessTokenLifetime = 3600;
    int64_t refreshTokenLifetime = 30 * 24 * 3600;
    // A session ends this long after its sign-in, however often it is refreshed.
    int64_t sessionLifetime = 30 * 24 * 3600;
    // Failed sign-ins per address within `failureWindow` before the cool-down.
    int maxFailures = 5;
    int64_t failureWindow = 15 * 60;
    int64_t cooldown = 15 * 60;
    // argon2id limits; 0 (or anything lower) means libsodium's interactive limits.
    uint64_t opsLimit = 0;
    size_t memLimit = 0;
    // Seconds since the epoch; the system clock when empty (tests move time by hand).
    std::function<int64_t()> clock;
    // Receives one line per event worth noting, control characters escaped.
    // Never given a password or a token. Called from several threads at once.
    std::function<void(std::string_view)> log;
};

// One HTTP request as the service sees it.
struct AuthRequest {
    std::string method;
    std::string contentType;
    std::string body;
    std::string authorization;  // the Authorization header, may be empty
    bool hasQuery = false;      // the target carried "?..."
};

// One HTTP answer: status, JSON body (may be empty) and extra headers.
struct AuthAnswer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The service's protocol, apart from HTTP: the authorization-server metadata,
// the token endpoint (password and refresh_token grants), revocation and user info.
// Safe to call from several threads at once; password checks run in parallel.
class AuthService {
public:
    // Opens the database; throws DatabaseError when it cannot.
    explicit AuthService(AuthServiceOptions options);

    // The endpoint paths, relative to the issuer.
    static constexpr const char* metadataPath = "/.well-known/oauth-authorization-server";
    static constexpr const char* tokenPath = "/oauth/token";
    static constexpr const char* revocationPath = "/oauth/revoke";
    static constexpr const char* userInfoPath = "/oauth/userinfo";

    // The authorization-server metadata for `issuer` (an absolute URL without a trailing '/').
    AuthAnswer metadata(const std::string& issuer) const;
    AuthAnswer token(const AuthRequest& request);
    AuthAnswer revoke(const AuthRequest& request);
    AuthAnswer userInfo(const AuthRequest& request);

    // The user texts the service answers with.
    static constexpr const char* wrongCredentialsText = "Wrong e-mail address or password.";
    static constexpr const char* missingCredentialsText = "Enter your e-mail address and password.";
    static constexpr const char* sessionEndedText = "Your session has ended. Sign in again.";
    // "Too many failed sign-in attempts. Try again in N minutes."
    static std::string throttledText(int64_t retryAfterSeconds);

    AccountStore& accounts() { return accounts_; }
    SessionStore& sessions() { return sessions_; }
    SignInThrottle& throttle() { return throttle_; }
    const PasswordHasher& hasher() const { return hasher_; }
    int64_t now() const;
    // Logs `line` with its control characters escaped.
    void log(std::string_view line) const;

private:
    AuthAnswer passwordGrant(const FormFields& form);
    AuthAnswer refreshGrant(const FormFields& form);

    AuthServiceOptions options_;
    Database database_;
    AccountStore accounts_;
    SessionStore sessions_;
    SignInThrottle throttle_;
    PasswordHasher hasher_;
};

}  // namespace sanctuary::auth
