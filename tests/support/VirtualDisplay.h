#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

namespace sanctuary::test {

// A private X display (Xvfb) for window tests, started on a free display number
// and stopped when this goes. `available()` is false when Xvfb is not installed
// or does not start; `why()` says which.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1024, int height = 768);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool available() const { return !name_.empty(); }
    const std::string& why() const { return why_; }
    // The DISPLAY value, e.g. ":5".
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string why_;
};

// Runs a program to its end with DISPLAY set to `display` (unset when empty) and
// the arguments given; its standard error goes to `stderrFile`. Leak checking is
// off in the program (sanitizer builds). Returns its exit code, or -1 when it
// could not be started or was killed.
int runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& display,
               const std::string& stderrFile);

}  // namespace sanctuary::test
