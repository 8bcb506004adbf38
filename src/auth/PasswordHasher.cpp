/*
 * Hashes and checks passwords with libsodium's argon2id functions under limits fixed at
 * construction. The hash text carries its own salt and limits, so verify needs nothing else, and
 * hashes made under older limits keep working until needsRehash leads to their replacement.
 */
#include "auth/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "auth/SecretToken.h"

namespace sanctuary::auth {

uint64_t PasswordHasher::interactiveOpsLimit() { return crypto_pwhash_OPSLIMIT_INTERACTIVE; }

size_t PasswordHasher::interactiveMemLimit() { return crypto_pwhash_MEMLIMIT_INTERACTIVE; }

PasswordHasher::PasswordHasher(uint64_t opsLimit, size_t memLimit)
    : opsLimit_(std::max<uint64_t>(opsLimit, interactiveOpsLimit())),
      memLimit_(std::max(memLimit, interactiveMemLimit())) {
    // The limits are already set and libsodium must be ready before the dummy hash is made.
    SecretToken::initialize();
    // A hash of a random password nobody knows, made with the same limits.
    dummyHash_ = hash(SecretToken::generate());
}

std::string PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("hashing a password ran out of memory");
    return out;
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) const {
    // A libsodium hash fits this size including its closing zero, so a longer text cannot be one.
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// The result is dropped; the call is made for the time it takes.
void PasswordHasher::verifyDummy(std::string_view password) const { (void)verify(dummyHash_, password); }

bool PasswordHasher::needsRehash(const std::string& hash) const {
    if (hash.size() >= crypto_pwhash_STRBYTES) return true;
    // 1 = other limits, -1 = not an argon2id hash at all: either way a new hash is due.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), opsLimit_, memLimit_) != 0;
}

}  // namespace sanctuary::auth
