/*
 * Stores one token and its service as a small JSON object and reads it back. write() makes the
 * folder private, fills a temporary file beside the target, flushes it and renames it over the
 * target, so a failure before the rename leaves the previous file untouched. read() treats every
 * defect alike and returns nothing. System call failures in write() are reported through
 * failWith(), which depends on errno.
 */
#include "platform/services/SessionFile.h"
#include "platform/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace sanctuary {

namespace {

// Must be called before any clean-up, because close or unlink can overwrite errno. A null `error`
// drops the reason.
bool failWith(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Creates the folder (and parents) and makes it private to the user, also
// when it was there already with wider rights.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code code;
    if (!std::filesystem::exists(folder, code)) {
        std::filesystem::create_directories(folder, code);
        if (code) {
            if (error) *error = "cannot create \"" + folder.string() + "\": " + code.message();
            return false;
        }
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the folder's place is refused even when
    // it points to a folder.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (error) *error = "\"" + folder.string() + "\" is not a folder";
        return false;
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return failWith(error, "cannot make \"" + folder.string() + "\" private");
    return true;
}

}  // namespace

std::optional<SessionFile::Contents> SessionFile::read() const {
    std::optional<std::string> text = FileSystem::readText(path_);
    if (!text) return std::nullopt;
    // With exceptions switched off, bad JSON gives a discarded value, which is_object() rejects.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto service = json.find("service");
    auto token = json.find("refresh_token");
    if (service == json.end() || token == json.end() || !service->is_string() || !token->is_string())
        return std::nullopt;
    Contents contents{service->get<std::string>(), token->get<std::string>()};
    if (contents.refreshToken.empty()) return std::nullopt;
    return contents;
}

bool SessionFile::write(const Contents& contents, std::string* error) const {
    std::filesystem::path target(path_);
    // A bare file name has no parent path, so no folder is checked or changed.
    if (target.has_parent_path() && !ensurePrivateFolder(target.parent_path(), error)) return false;
    std::string body = nlohmann::json{{"service", contents.service}, {"refresh_token", contents.refreshToken}}.dump();
    // The temporary file sits in the target's folder because rename works only within one file
    // system.
    std::string temporary = path_ + ".tmp";
    ::unlink(temporary.c_str());
    // Created 0600 from the start, so the token is never readable by others, not even briefly.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failWith(error, "cannot create \"" + temporary + "\"");
    ::fchmod(fd, 0600);
    size_t written = 0;
    // write may take fewer bytes than offered, so the loop goes on from `written`; a call
    // interrupted by a signal is simply repeated.
    while (written < body.size()) {
        ssize_t n = ::write(fd, body.data() + written, body.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failWith(error, "cannot write \"" + temporary + "\"");
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        failWith(error, "cannot flush \"" + temporary + "\"");
        ::unlink(temporary.c_str());
        return false;
    }
    // rename swaps the file in one step: a reader finds the old contents or the new, never a part.
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        failWith(error, "cannot replace \"" + path_ + "\"");
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool SessionFile::remove() const {
    // A file that was not there counts as removed.
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    return false;
}

}  // namespace sanctuary
