/*
 * Keeps sessions and their tokens in two SQLite tables, where a token appears only as its digest.
 * startSession creates a session with its first pair of tokens, refresh trades a refresh token for
 * the next pair, and accountForAccessToken leads from an access token to its account. Tokens hang
 * on their session through a cascading foreign key, so deleting the session's row ends them all.
 * issue and removeExpired take no lock and rely on their caller to hold it and an open
 * transaction.
 */
#include "auth/SessionStore.h"

#include "auth/SecretToken.h"

#include <algorithm>

namespace sanctuary::auth {

namespace {
// Both numbers are stored in tokens.kind, so changing them would alter the meaning of rows already
// written.
constexpr int64_t accessKind = 0;
constexpr int64_t refreshKind = 1;
}  // namespace

SessionStore::SessionStore(Database& database, int64_t accessLifetime, int64_t refreshLifetime,
                           int64_t sessionLifetime)
    : database_(database),
      accessLifetime_(accessLifetime),
      refreshLifetime_(refreshLifetime),
      sessionLifetime_(sessionLifetime) {
    auto lock = database_.lock();
    database_.executeFixed(
        "CREATE TABLE IF NOT EXISTS sessions ("
        " id INTEGER PRIMARY KEY,"
        " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " created_at INTEGER NOT NULL)");
    database_.executeFixed("CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id)");
    database_.executeFixed(
        "CREATE TABLE IF NOT EXISTS tokens ("
        " digest BLOB PRIMARY KEY,"
        " session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,"
        " kind INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL,"
        " used INTEGER NOT NULL DEFAULT 0)");
    // Deleting a session makes SQLite look up its tokens by session_id; without this index each
    // such delete would scan the table.
    database_.executeFixed("CREATE INDEX IF NOT EXISTS tokens_session ON tokens(session_id)");
    database_.executeFixed("CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires_at)");
}

// The session's row must exist already, or the foreign key rejects the inserts. The token texts
// leave only through `tokens`, as they cannot be recovered from the digests.
void SessionStore::issue(int64_t sessionId, IssuedTokens& tokens, int64_t now, int64_t sessionEnds) {
    tokens.accessToken = SecretToken::generate();
    tokens.refreshToken = SecretToken::generate();
    // Neither token outlives the session: with an access lifetime of 3600 and 600 seconds of
    // session left, the access token ends at now + 600 and accessExpiresIn is 600.
    int64_t accessEnds = std::min(now + accessLifetime_, sessionEnds);
    int64_t refreshEnds = std::min(now + refreshLifetime_, sessionEnds);
    tokens.accessExpiresIn = accessEnds - now;
    Database::Statement insert(database_,
                               "INSERT INTO tokens (digest, session_id, kind, expires_at) VALUES (?1, ?2, ?3, ?4)");
    insert.bindBlob(1, SecretToken::digest(tokens.accessToken)).bind(2, sessionId).bind(3, accessKind);
    insert.bind(4, accessEnds).run();
    Database::Statement second(database_,
                               "INSERT INTO tokens (digest, session_id, kind, expires_at) VALUES (?1, ?2, ?3, ?4)");
    second.bindBlob(1, SecretToken::digest(tokens.refreshToken)).bind(2, sessionId).bind(3, refreshKind);
    second.bind(4, refreshEnds).run();
}

void SessionStore::removeExpired(int64_t now) {
    Database::Statement tokens(database_, "DELETE FROM tokens WHERE expires_at <= ?1");
    // Tokens go first, as the session delete looks at what is left. Spent refresh tokens stay
    // until they expire, so that refresh can recognise their reuse.
    tokens.bind(1, now).run();
    // A session whose refresh tokens are all gone can never be used again.
    Database::Statement sessions(database_,
                                 "DELETE FROM sessions WHERE NOT EXISTS"
                                 " (SELECT 1 FROM tokens WHERE tokens.session_id = sessions.id AND tokens.kind = ?1)");
    sessions.bind(1, refreshKind).run();
}

IssuedTokens SessionStore::startSession(int64_t accountId, int64_t now) {
    auto lock = database_.lock();
    Database::Transaction transaction(database_);
    // Has to run before the new session is inserted: a session that has no refresh token yet would
    // be deleted as dead.
    removeExpired(now);
    Database::Statement insert(database_, "INSERT INTO sessions (account_id, created_at) VALUES (?1, ?2)");
    insert.bind(1, accountId).bind(2, now).run();
    IssuedTokens tokens;
    tokens.accountId = accountId;
    // The id is read before issue runs, because inserting the tokens changes the connection's last
    // id.
    issue(database_.lastInsertId(), tokens, now, now + sessionLifetime_);
    transaction.commit();
    return tokens;
}

SessionStore::RefreshResult SessionStore::refresh(std::string_view refreshToken, int64_t now) {
    auto lock = database_.lock();
    // Lock and write transaction together keep two callers, in this process or another, from both
    // finding the same token unspent. Returns without a commit roll back, which loses nothing
    // because those paths have written nothing.
    Database::Transaction transaction(database_);
    Database::Statement query(database_,
                              "SELECT tokens.session_id, tokens.expires_at, tokens.used, sessions.account_id,"
                              " sessions.created_at"
                              " FROM tokens JOIN sessions ON sessions.id = tokens.session_id"
                              " WHERE tokens.digest = ?1 AND tokens.kind = ?2");
    query.bindBlob(1, SecretToken::digest(refreshToken)).bind(2, refreshKind);
    RefreshResult result;
    if (!query.step()) return result;
    int64_t sessionId = query.integer(0);
    int64_t expiresAt = query.integer(1);
    bool used = query.integer(2) != 0;
    int64_t accountId = query.integer(3);
    // Counted from the sign-in, so refreshing does not move the end, and a changed session
    // lifetime applies to existing sessions at their next refresh.
    int64_t sessionEnds = query.integer(4) + sessionLifetime_;
    // A spent token coming back means that more than one party may hold it, so the whole session
    // goes, the newest pair included. A client that repeats a refresh after losing the answer ends
    // up here too.
    if (used) {
        Database::Statement end(database_, "DELETE FROM sessions WHERE id = ?1");
        end.bind(1, sessionId).run();
        // Without this commit the destructor would roll the deletion back and the session would
        // live on.
        transaction.commit();
        result.outcome = RefreshOutcome::Replayed;
        return result;
    }
    if (sessionEnds <= now) {
        // Past its absolute lifetime the session is gone for good: the user signs in again.
        Database::Statement end(database_, "DELETE FROM sessions WHERE id = ?1");
        end.bind(1, sessionId).run();
        transaction.commit();
        return result;
    }
    if (expiresAt <= now) return result;
    // Marked rather than deleted, since the check for reuse above needs the row.
    Database::Statement spend(database_, "UPDATE tokens SET used = 1 WHERE digest = ?1");
    spend.bindBlob(1, SecretToken::digest(refreshToken)).run();
    // The access tokens of the older pair end with the rotation.
    Database::Statement oldAccess(database_, "DELETE FROM tokens WHERE session_id = ?1 AND kind = ?2");
    // Restricted to access tokens: spent refresh tokens must remain for that same check.
    oldAccess.bind(1, sessionId).bind(2, accessKind).run();
    result.tokens.accountId = accountId;
    issue(sessionId, result.tokens, now, sessionEnds);
    transaction.commit();
    // Set only after the commit, so a failed write throws instead of reporting a rotation.
    result.outcome = RefreshOutcome::Rotated;
    return result;
}

// The session's own end needs no check here, because issue already capped the token's expiry at
// it.
std::optional<int64_t> SessionStore::accountForAccessToken(std::string_view accessToken, int64_t now) {
    auto lock = database_.lock();
    Database::Statement query(database_,
                              "SELECT sessions.account_id FROM tokens JOIN sessions ON sessions.id = tokens.session_id"
                              " WHERE tokens.digest = ?1 AND tokens.kind = ?2 AND tokens.expires_at > ?3");
    query.bindBlob(1, SecretToken::digest(accessToken)).bind(2, accessKind).bind(3, now);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

bool SessionStore::revoke(std::string_view token) {
    auto lock = database_.lock();
    // The kind is not tested, so an access token ends the whole session just as a refresh token
    // does. For an unknown token the subquery is NULL, no row matches and the result is false.
    Database::Statement erase(database_,
                              "DELETE FROM sessions WHERE id = (SELECT session_id FROM tokens WHERE digest = ?1)");
    erase.bindBlob(1, SecretToken::digest(token)).run();
    return database_.changes() > 0;
}

void SessionStore::revokeAll(int64_t accountId) {
    auto lock = database_.lock();
    Database::Statement erase(database_, "DELETE FROM sessions WHERE account_id = ?1");
    erase.bind(1, accountId).run();
}

// Includes sessions whose tokens have expired but have not yet been cleared by removeExpired.
int SessionStore::sessionCount(int64_t accountId) {
    auto lock = database_.lock();
    Database::Statement query(database_, "SELECT COUNT(*) FROM sessions WHERE account_id = ?1");
    query.bind(1, accountId);
    // COUNT(*) yields one row even when nothing matches, so the result of step is not tested.
    query.step();
    return static_cast<int>(query.integer(0));
}

}  // namespace sanctuary::auth
