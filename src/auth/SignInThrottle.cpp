/*
 * Keeps one timestamped row per sign-in attempt and decides from those rows whether another may go
 * ahead. Pruning, counting and recording run under one lock and one transaction, so parallel
 * callers cannot all pass on the same count. A row is written before the outcome is known, and
 * only a success removes it early.
 */
#include "auth/SignInThrottle.h"

#include <algorithm>

namespace sanctuary::auth {

// With a minimum of 1, an address without recorded attempts cannot meet the refusal test.
SignInThrottle::SignInThrottle(Database& database, int maxFailures, int64_t window, int64_t cooldown)
    : database_(database), maxFailures_(std::max(1, maxFailures)), window_(window), cooldown_(cooldown) {
    auto lock = database_.lock();
    database_.executeFixed("CREATE TABLE IF NOT EXISTS sign_in_attempts (email TEXT NOT NULL, at INTEGER NOT NULL)");
    database_.executeFixed("CREATE INDEX IF NOT EXISTS sign_in_attempts_email ON sign_in_attempts(email, at)");
    database_.executeFixed("CREATE INDEX IF NOT EXISTS sign_in_attempts_at ON sign_in_attempts(at)");
}

SignInThrottle::Decision SignInThrottle::begin(const std::string& email, int64_t now) {
    auto lock = database_.lock();
    Database::Transaction transaction(database_);
    int64_t oldest = now - std::max(window_, cooldown_);
    Database::Statement prune(database_, "DELETE FROM sign_in_attempts WHERE at < ?1");
    prune.bind(1, oldest).run();

    // The aggregate yields a row even when nothing matches; MAX is then null and the count 0.
    Database::Statement query(database_, "SELECT COUNT(*), MAX(at) FROM sign_in_attempts WHERE email = ?1 AND at > ?2");
    query.bind(1, email).bind(2, now - window_);
    query.step();
    int64_t count = query.integer(0);
    int64_t latest = query.isNull(1) ? 0 : query.integer(1);
    Decision decision;
    // With 5 failures allowed, a cool-down of 300 and the fifth attempt at 1000, a try at 1100 is
    // refused with retryAfter 200. One at 1300 passes and is recorded.
    if (count >= maxFailures_ && now < latest + cooldown_) {
        // Refused attempts are not recorded: the cool-down ends on time however
        // often someone keeps trying.
        decision.allowed = false;
        decision.retryAfter = latest + cooldown_ - now;
        return decision;
    }
    Database::Statement insert(database_, "INSERT INTO sign_in_attempts (email, at) VALUES (?1, ?2)");
    insert.bind(1, email).bind(2, now).run();
    transaction.commit();
    return decision;
}

void SignInThrottle::succeeded(const std::string& email) {
    auto lock = database_.lock();
    Database::Statement erase(database_, "DELETE FROM sign_in_attempts WHERE email = ?1");
    erase.bind(1, email).run();
}

int SignInThrottle::recentFailures(const std::string& email, int64_t now) {
    auto lock = database_.lock();
    Database::Statement query(database_, "SELECT COUNT(*) FROM sign_in_attempts WHERE email = ?1 AND at > ?2");
    query.bind(1, email).bind(2, now - window_);
    query.step();
    return static_cast<int>(query.integer(0));
}

}  // namespace sanctuary::auth
