#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Format.h"

namespace sanctuary {

enum class LogLevel { Info, Warning, Error };

// "Info", "Warning" or "Error".
std::string_view logLevelName(LogLevel level);

// Receives every log line. Called with the log's lock held, from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

// The engine log: three levels, "{0}"-style placeholders, any number of sinks.
// Safe to write from any thread.
class Log {
public:
    template <class... Args>
    void info(std::string_view pattern, const Args&... args) {
        write(LogLevel::Info, sizeof...(Args) ? format(pattern, args...) : std::string(pattern));
    }
    template <class... Args>
    void warning(std::string_view pattern, const Args&... args) {
        write(LogLevel::Warning, sizeof...(Args) ? format(pattern, args...) : std::string(pattern));
    }
    template <class... Args>
    void error(std::string_view pattern, const Args&... args) {
        write(LogLevel::Error, sizeof...(Args) ? format(pattern, args...) : std::string(pattern));
    }
    void write(LogLevel level, std::string_view text);

    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const std::shared_ptr<LogSink>& sink);

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Writes "[Level] text" lines to standard error.
class StderrLogSink : public LogSink {
public:
    explicit StderrLogSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
    void write(LogLevel level, std::string_view text) override;

private:
    LogLevel minimum_;
};

// Appends "[Level] text" lines to a file; opened once, flushed per line.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool isOpen() const { return file_ != nullptr; }
    void write(LogLevel level, std::string_view text) override;

private:
    std::FILE* file_ = nullptr;
};

// Keeps every line for tests to read.
class LogCapture : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void write(LogLevel level, std::string_view text) override;
    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    // True when a line's text equals `text` exactly.
    bool contains(std::string_view text) const;
    // True when a line's text contains `fragment`.
    bool containsFragment(std::string_view fragment) const;
    int count(std::string_view text) const;
    int count(LogLevel level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace sanctuary
