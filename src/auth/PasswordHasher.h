#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sanctuary::auth {

// argon2id password hashes in the self-describing "$argon2id$..." text form.
// The work limits never go below libsodium's interactive limits. Safe to use
// from several threads at once.
class PasswordHasher {
public:
    // 0 picks the interactive limit; smaller values are raised to it.
    explicit PasswordHasher(uint64_t opsLimit = 0, size_t memLimit = 0);

    // A fresh salted hash; throws std::runtime_error when memory runs out.
    std::string hash(std::string_view password) const;
    // True when `password` matches `hash`; false for a wrong password or a malformed hash.
    bool verify(const std::string& hash, std::string_view password) const;
    // Costs what a real verify costs and always fails: used when the account is
    // unknown, so that the answer takes as long as for a wrong password.
    void verifyDummy(std::string_view password) const;
    // True when `hash` was made with other limits or another algorithm.
    bool needsRehash(const std::string& hash) const;

    uint64_t opsLimit() const { return opsLimit_; }
    size_t memLimit() const { return memLimit_; }

    static uint64_t interactiveOpsLimit();
    static size_t interactiveMemLimit();

private:
    uint64_t opsLimit_;
    size_t memLimit_;
    std::string dummyHash_;
};

}  // namespace sanctuary::auth
