/*
 * Makes random secrets and their digests with libsodium. generate and randomHex initialise the
 * library themselves, so their callers need no set-up. digest uses no salt: the same token gives
 * the same bytes each time, which lets a stored digest be found by an equality search.
 */
#include "auth/SecretToken.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace sanctuary::auth {

void SecretToken::initialize() {
    // sodium_init is itself thread-safe and returns 1 when already done.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string SecretToken::generate() {
    initialize();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // The length includes the closing zero: 44 for 43 characters.
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

std::string SecretToken::digest(std::string_view token) {
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::string SecretToken::randomHex(size_t bytes) {
    initialize();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a closing zero, removed below: 8 bytes need 17 characters and
    // return 16.
    std::string text(bytes * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), raw.data(), raw.size());
    text.pop_back();
    return text;
}

}  // namespace sanctuary::auth
