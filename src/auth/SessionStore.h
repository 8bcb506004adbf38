#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/Database.h"

namespace sanctuary::auth {

// A fresh access and refresh token pair. The texts exist only in this answer;
// the database keeps their digests.
struct IssuedTokens {
    std::string accessToken;
    std::string refreshToken;
    int64_t accessExpiresIn = 0;  // seconds
    int64_t accountId = 0;
};

// Sign-in sessions: one per successful password sign-in, holding access tokens
// and a chain of refresh tokens. A refresh token is used once; presenting a used
// one again ends its whole session (a copy of it is in someone else's hands).
// Every method takes the database lock itself.
class SessionStore {
public:
    // Creates the tables when missing. Lifetimes in seconds, > 0. A session ends
    // `sessionLifetime` after its sign-in however often its tokens are refreshed;
    // no token of it outlives that moment.
    SessionStore(Database& database, int64_t accessLifetime, int64_t refreshLifetime, int64_t sessionLifetime);

    // Starts a session for the account with a new token pair.
    IssuedTokens startSession(int64_t accountId, int64_t now);

    enum class RefreshOutcome { Rotated, Invalid, Replayed };
    struct RefreshResult {
        RefreshOutcome outcome = RefreshOutcome::Invalid;
        IssuedTokens tokens;  // set when Rotated
    };
    // Trades a valid refresh token for a new pair; the presented one is spent.
    RefreshResult refresh(std::string_view refreshToken, int64_t now);

    // The account of a valid (known, unexpired) access token.
    std::optional<int64_t> accountForAccessToken(std::string_view accessToken, int64_t now);

    // Ends the session the token (access or refresh) belongs to. False when the
    // token is unknown, which callers do not reveal.
    bool revoke(std::string_view token);
    // Ends every session of the account (after a password change).
    void revokeAll(int64_t accountId);
    // Sessions stored for the account (tests and the command line).
    int sessionCount(int64_t accountId);

private:
    void issue(int64_t sessionId, IssuedTokens& tokens, int64_t now, int64_t sessionEnds);
    void removeExpired(int64_t now);

    Database& database_;
    int64_t accessLifetime_;
    int64_t refreshLifetime_;
    int64_t sessionLifetime_;
};

}  // namespace sanctuary::auth
