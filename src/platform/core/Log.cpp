/*
 * Passes each log line to a list of sinks and provides sinks for standard error, a file and
 * memory. The log holds its mutex while it calls the sinks in the order they were added, so a sink
 * must not write to the same log or change its sinks: the mutex is not recursive. The capturing
 * sink has a mutex of its own because its readers do not go through the log.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace sanctuary {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    // Reached only by a value outside the named levels.
    return "Info";
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    for (auto& sink : sinks_) sink->write(level, text);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(mutex_);
    // Drops every entry holding this pointer; a sink that was not added changes nothing.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void StderrLogSink::write(LogLevel level, std::string_view text) {
    // Relies on the enumerators being declared from least to most severe.
    if (level < minimum_) return;
    // A string_view need not end in a null character, so the precision carries its length.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(logLevelName(level).size()), logLevelName(level).data(),
                 static_cast<int>(text.size()), text.data());
}

// Created readable by the user only: a log may name accounts and addresses.
FileLogSink::FileLogSink(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // After a successful fdopen, fclose also closes the descriptor. If fdopen fails, it has to be
    // closed here.
    if (fd >= 0 && !(file_ = ::fdopen(fd, "a"))) ::close(fd);
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(LogLevel level, std::string_view text) {
    // Without an open file, lines are dropped silently.
    if (!file_) return;
    std::fprintf(file_, "[%.*s] %.*s\n", static_cast<int>(logLevelName(level).size()), logLevelName(level).data(),
                 static_cast<int>(text.size()), text.data());
    // Hands the line to the system at once, so it outlives a crash of the process.
    std::fflush(file_);
}

void LogCapture::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which the caller can read without the lock while new lines arrive.
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

// Takes no lock itself: count does, and locking twice would deadlock.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::containsFragment(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

int LogCapture::count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace sanctuary
