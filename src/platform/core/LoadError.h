#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace sanctuary {

// What a loader or parser reports (scene files, templates, JSON records, asset
// files, settings, the runner's script): the file, the place inside it and the
// message. The caller decides what the user sees.
struct LoadError {
    std::string file;     // the file read, or the origin given for text; may be empty
    std::string keyPath;  // where inside: "A/B: Probe: key \"count\"", "line 3"; may be empty
    std::string message;  // what is wrong there

    // "file: keyPath: message", leaving out the empty parts.
    std::string text() const {
        std::string out;
        for (const std::string* part : {&file, &keyPath, &message}) {
            if (part->empty()) continue;
            if (!out.empty()) out += ": ";
            out += *part;
        }
        return out;
    }
    // The same error one level further out: a file, or an outer place before the key path.
    LoadError in(const std::string& outerFile, const std::string& outerPlace = {}) const {
        LoadError e = *this;
        if (e.file.empty()) e.file = outerFile;
        if (!outerPlace.empty()) e.keyPath = e.keyPath.empty() ? outerPlace : outerPlace + ": " + e.keyPath;
        return e;
    }
};

// A parse that cannot go on, inside a loader: thrown where the reading step must
// end, caught by the loader, which returns or logs its LoadError. Every parser's
// error type is one of these.
class LoadFailure : public std::runtime_error {
public:
    explicit LoadFailure(LoadError error) : std::runtime_error(error.text()), error_(std::move(error)) {}
    // A message that names its own place.
    explicit LoadFailure(const std::string& message) : LoadFailure(LoadError{{}, {}, message}) {}
    const LoadError& error() const { return error_; }

private:
    LoadError error_;
};

// A loader's outcome: a value, or the LoadError that says why there is none.
template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(LoadError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // The value; only when ok().
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T* operator->() { return &value(); }
    T& operator*() { return value(); }
    // The error; only when !ok().
    const LoadError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, LoadError> state_;
};

// A loader's outcome without a value.
template <>
class Result<void> {
public:
    Result() = default;
    Result(LoadError error) : error_(std::move(error)) {}
    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const LoadError& error() const { return *error_; }

private:
    std::optional<LoadError> error_;
};

}  // namespace sanctuary
