#pragma once

#include <optional>
#include <string>

namespace sanctuary {

// The one sign-in secret kept on the device: the refresh token, with the
// service it belongs to, in a file only the user can read (mode 0600, in a
// folder of mode 0700). Internal to the sign-in client.
class SessionFile {
public:
    struct Contents {
        std::string service;       // the issuer URL the token was issued by
        std::string refreshToken;
    };

    explicit SessionFile(std::string path) : path_(std::move(path)) {}

    // Nothing when the file is missing, unreadable or malformed.
    std::optional<Contents> read() const;
    // Replaces the file as a whole (temporary file, flush, rename). False, with
    // the reason in `error`, when it cannot.
    bool write(const Contents& contents, std::string* error = nullptr) const;
    // Removes the file; true when it is gone afterwards.
    bool remove() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace sanctuary
