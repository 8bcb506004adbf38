#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sanctuary::auth {

// Bearer secrets: 256 random bits sent as base64url text and kept in the
// database only as a digest.
class SecretToken {
public:
    // Initialises libsodium once; safe to call from any thread, any number of times.
    static void initialize();
    // 32 random bytes as unpadded base64url (43 characters).
    static std::string generate();
    // The SHA-256 digest of the token text, 32 raw bytes: what the database stores.
    static std::string digest(std::string_view token);
    // `bytes` random bytes as lower-case hex (public account ids).
    static std::string randomHex(size_t bytes);
};

}  // namespace sanctuary::auth
