/*
 * Reads and writes whole files through POSIX descriptors and leaves folder checks, creation and
 * removal to std::filesystem. Failures that carry a message go through one helper, which fills the
 * caller's optional string. Most of those messages take their cause from errno, so it is read
 * before a later call such as close can change it. The byte variants run through the text ones and
 * share their limits and messages. An atomic write clears leftovers, then writes, syncs and
 * renames a temporary file in the target's own folder.
 */
#include "platform/core/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sanctuary {

namespace fs = std::filesystem;

namespace {
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}
std::string reason() { return std::strerror(errno); }

// The kernel may accept fewer bytes than asked, so the loop moves on by what was taken; a call
// interrupted by a signal is repeated. On false, errno still holds the cause for the caller to
// read.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool FileSystem::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::directoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::createDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code statError;
    // The final state decides, so a folder that was already there, or that another process created
    // meanwhile, counts as success.
    if (fs::is_directory(path, statError)) return true;
    if (!ec) ec = statError;
    return fail(error, path + ": cannot create folder: " + (ec ? ec.message() : std::string("not a folder")));
}

std::optional<std::string> FileSystem::readText(const std::string& path, std::string* error, std::size_t maximumBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, path + ": cannot open: " + reason());
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Copied before close, which may overwrite errno.
            std::string why = reason();
            ::close(fd);
            fail(error, path + ": cannot read: " + why);
            return std::nullopt;
        }
        if (n == 0) break;
        // The text never grows past the limit, so the subtraction cannot wrap, while adding to a
        // limit of SIZE_MAX could. With a limit of 100000 and 65536 bytes held, 34464 more are
        // accepted and 34465 are refused.
        if (static_cast<std::size_t>(n) > maximumBytes - text.size()) {
            ::close(fd);
            fail(error, path + ": too large: more than " + std::to_string(maximumBytes) + " bytes");
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<std::vector<unsigned char>> FileSystem::readBytes(const std::string& path, std::string* error,
                                                                std::size_t maximumBytes) {
    auto text = readText(path, error, maximumBytes);
    if (!text) return std::nullopt;
    return std::vector<unsigned char>(text->begin(), text->end());
}

bool FileSystem::writeText(const std::string& path, const std::string& text, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, path + ": cannot write: " + reason());
    bool ok = writeAll(fd, text.data(), text.size());
    std::string why = ok ? std::string() : reason();
    // Closing can report a write error that surfaced late. It counts only when writing went well,
    // so the first cause is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = reason();
    }
    return ok ? true : fail(error, path + ": cannot write: " + why);
}

bool FileSystem::writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error) {
    return writeText(path, std::string(bytes.begin(), bytes.end()), error);
}

void FileSystem::removeStaleTemporaries(const std::string& path) {
    fs::path target(path);
    // A bare file name has an empty parent, which means the current folder.
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    // Collected first and removed after the loop, because removing entries during the iteration
    // leaves it unspecified what the iterator still visits.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // Nine digits give at most 999999999, which fits a 32-bit process id and keeps stol from
        // throwing.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Our own is about to be rewritten; another living writer's is its business.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        // Signal 0 only tests for the process. ESRCH means that none has this id; EPERM means one
        // runs under another user, so its file stays.
        stale.push_back(it->path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
}

bool FileSystem::writeTextAtomic(const std::string& path, const std::string& text, std::string* error) {
    // A writer killed between creating its temporary file and the rename leaves it behind.
    removeStaleTemporaries(path);
    std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, path + ": cannot write: " + reason());
    // Synced before the rename, or a crash could leave the final name on content that never
    // reached the disk. A failed write skips the sync, so errno belongs to the step that failed.
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : reason();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = reason();
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = reason();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(error, path + ": cannot write: " + why);
    }
    // The rename is durable only once the folder's entry is on disk too.
    std::string folder = fs::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened does not fail the call, since the new content is already in
    // place under its final name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileSystem::rename(const std::string& from, const std::string& to, std::string* error) {
    // On POSIX this replaces an existing target file, and it fails when the two paths lie on
    // different file systems.
    if (std::rename(from.c_str(), to.c_str()) != 0) return fail(error, from + ": cannot rename to " + to + ": " + reason());
    return true;
}

// True only when something was removed: a missing path gives false, as an error does. A folder has
// to be empty.
bool FileSystem::remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

}  // namespace sanctuary
