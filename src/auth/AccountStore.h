#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "auth/Database.h"

namespace sanctuary::auth {

// One account as stored: the public id (`subject`) is what clients see as the
// user id; `id` never leaves the service.
struct Account {
    int64_t id = 0;
    std::string subject;
    std::string email;
    std::optional<std::string> name;
    std::string passwordHash;
};

// The accounts table. Every method takes the database lock itself.
class AccountStore {
public:
    // Creates the table when missing.
    explicit AccountStore(Database& database);

    enum class AddResult { Added, DuplicateEmail };
    // Adds an account; `email` must already be normalised.
    AddResult add(const std::string& email, const std::optional<std::string>& name, const std::string& passwordHash,
                  int64_t now);
    std::optional<Account> findByEmail(std::string_view email);
    std::optional<Account> findById(int64_t id);
    // Replaces the hash; false when there is no such account.
    bool setPasswordHash(int64_t id, const std::string& passwordHash);
    // Replaces the hash only while it is still `expected` (a rehash must not undo
    // a password change made in the meantime).
    bool replacePasswordHash(int64_t id, const std::string& expected, const std::string& passwordHash);
    // Removes the account and, through the foreign keys, its sessions. False when unknown.
    bool remove(std::string_view email);

    // The lookup form of an e-mail address: surrounding blanks removed, ASCII
    // letters lower-cased. Nothing when it is not a plausible address
    // (one '@' with text on both sides, no blanks or control characters, <= 254 bytes).
    static std::optional<std::string> normalizeEmail(std::string_view email);

private:
    Database& database_;
};

}  // namespace sanctuary::auth
