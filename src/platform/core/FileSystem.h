#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sanctuary {

// Whole-file operations on the app's folders. Failures return false or nothing
// and leave the reason in `error` (it names the file) when one is given.
class FileSystem {
public:
    static bool fileExists(const std::string& path);
    static bool directoryExists(const std::string& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool createDirectory(const std::string& path, std::string* error = nullptr);
    // Largest text document (scene, template, settings, script, save) read whole: a
    // larger one is refused before it is held in memory.
    static constexpr std::size_t maximumTextBytes = 16u << 20;
    // Reads the whole file, up to `maximumBytes`; a longer file (or an endless one
    // such as a device) is refused with a message naming the limit.
    static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr,
                                               std::size_t maximumBytes = maximumTextBytes);
    static std::optional<std::vector<unsigned char>> readBytes(const std::string& path, std::string* error = nullptr,
                                                               std::size_t maximumBytes = SIZE_MAX);
    // Replaces the file's content (not atomically).
    static bool writeText(const std::string& path, const std::string& text, std::string* error = nullptr);
    static bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error = nullptr);
    // Writes a temporary file beside `path`, flushes it to disk and renames it over
    // `path`: readers see the old content or the new, never a part.
    static bool writeTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
    // Removes "<path>.tmp-<pid>" files that writers killed mid-write left
    // behind: those of processes that no longer run.
    static void removeStaleTemporaries(const std::string& path);
    static bool rename(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool remove(const std::string& path);
};

}  // namespace sanctuary
