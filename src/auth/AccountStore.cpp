/*
 * Keeps accounts in one SQL table and hands them out as Account values filled from its rows. Each
 * method that touches the table holds the database lock to its end, so the changes() count it
 * reads belongs to its own statement. Values are bound as parameters, not joined into the SQL
 * text. Look-ups compare the address as given, so callers must pass it through normalizeEmail
 * first.
 */
#include "auth/AccountStore.h"

#include "auth/SecretToken.h"

namespace sanctuary::auth {

namespace {

// The column numbers follow the SELECT lists of findByEmail and findById; both lists and this
// function must change together.
std::optional<Account> readAccount(Database::Statement& row) {
    // Both look-ups search a unique column, so at most one row can match and one step is enough.
    if (!row.step()) return std::nullopt;
    Account account;
    account.id = row.integer(0);
    account.subject = row.text(1);
    account.email = row.text(2);
    account.name = row.optionalText(3);
    account.passwordHash = row.text(4);
    return account;
}

}  // namespace

AccountStore::AccountStore(Database& database) : database_(database) {
    auto lock = database_.lock();
    // An existing table is left as it is, so a column added to this text does not reach databases
    // already made.
    database_.executeFixed(
        "CREATE TABLE IF NOT EXISTS accounts ("
        " id INTEGER PRIMARY KEY,"
        " subject TEXT NOT NULL UNIQUE,"
        " email TEXT NOT NULL UNIQUE,"
        " name TEXT,"
        " password_hash TEXT NOT NULL,"
        " created_at INTEGER NOT NULL)");
}

AccountStore::AddResult AccountStore::add(const std::string& email, const std::optional<std::string>& name,
                                          const std::string& passwordHash, int64_t now) {
    auto lock = database_.lock();
    // Check and insert share one transaction, and only the path that inserts reaches the commit.
    Database::Transaction transaction(database_);
    Database::Statement existing(database_, "SELECT 1 FROM accounts WHERE email = ?1");
    existing.bind(1, email);
    if (existing.step()) return AddResult::DuplicateEmail;
    Database::Statement insert(database_,
                               "INSERT INTO accounts (subject, email, name, password_hash, created_at)"
                               " VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, SecretToken::randomHex(16)).bind(2, email).bindOptional(3, name).bind(4, passwordHash).bind(5, now);
    insert.run();
    transaction.commit();
    return AddResult::Added;
}

std::optional<Account> AccountStore::findByEmail(std::string_view email) {
    auto lock = database_.lock();
    Database::Statement query(database_,
                              "SELECT id, subject, email, name, password_hash FROM accounts WHERE email = ?1");
    query.bind(1, email);
    return readAccount(query);
}

std::optional<Account> AccountStore::findById(int64_t id) {
    auto lock = database_.lock();
    Database::Statement query(database_, "SELECT id, subject, email, name, password_hash FROM accounts WHERE id = ?1");
    query.bind(1, id);
    return readAccount(query);
}

bool AccountStore::setPasswordHash(int64_t id, const std::string& passwordHash) {
    auto lock = database_.lock();
    Database::Statement update(database_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.bind(1, id).bind(2, passwordHash).run();
    return database_.changes() > 0;
}

bool AccountStore::replacePasswordHash(int64_t id, const std::string& expected, const std::string& passwordHash) {
    auto lock = database_.lock();
    // Test and write are one statement. If the stored hash went from A to B after the caller read
    // A, no row matches A, B stays and the result is false.
    Database::Statement update(database_,
                               "UPDATE accounts SET password_hash = ?3 WHERE id = ?1 AND password_hash = ?2");
    update.bind(1, id).bind(2, expected).bind(3, passwordHash).run();
    return database_.changes() > 0;
}

bool AccountStore::remove(std::string_view email) {
    auto lock = database_.lock();
    Database::Statement erase(database_, "DELETE FROM accounts WHERE email = ?1");
    erase.bind(1, email).run();
    return database_.changes() > 0;
}

std::optional<std::string> AccountStore::normalizeEmail(std::string_view email) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!email.empty() && isBlank(email.front())) email.remove_prefix(1);
    while (!email.empty() && isBlank(email.back())) email.remove_suffix(1);
    // The size is tested after trimming, so outer blanks do not count towards the limit.
    if (email.empty() || email.size() > 254) return std::nullopt;
    size_t at = email.find('@');
    // Refuses an '@' at the start, none, one at the end, or a second one. For "a@" the position is
    // 1 and the size 2, so at + 1 == size catches it.
    if (at == 0 || at == std::string_view::npos || at + 1 == email.size() || email.find('@', at + 1) != email.npos)
        return std::nullopt;
    std::string normal;
    normal.reserve(email.size());
    for (char c : email) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return std::nullopt;
        // "Ann@Site" becomes "ann@site"; bytes from 0x80 up are kept, whatever the locale.
        normal.push_back(u >= 'A' && u <= 'Z' ? static_cast<char>(u - 'A' + 'a') : c);
    }
    return normal;
}

}  // namespace sanctuary::auth
