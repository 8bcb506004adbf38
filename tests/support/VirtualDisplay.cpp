/*
 * Starts child processes for window tests: an Xvfb server that lives as long as its
 * VirtualDisplay, and programs that are run to their end. The server's display number comes back
 * through a pipe and becomes name_, which a test can pass to runProgram as the display. A failed
 * step in the constructor sets why_ and leaves name_ empty.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sanctuary::test {

namespace {

// Tries the PATH folders in order and returns the first executable match, or an empty string. With
// "/a:/b", start goes 0, 3, 6, and 6 is past the size of 5, which ends the loop.
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return "";
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty()) {
        why_ = "Xvfb is not installed (apt-get install xvfb)";
        return;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        why_ = "no pipe for Xvfb";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The write end stays open across exec, so the child can be told its number as an argument.
    const std::string fd = std::to_string(pipeFds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(pipeFds[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        // -displayfd: Xvfb picks a free display and writes its number when ready.
        ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        why_ = "Xvfb could not be started";
        return;
    }
    std::string number;
    // The 30 s limit applies to each wait for a character, not to the whole number.
    pollfd waitFor{pipeFds[0], POLLIN, 0};
    // The number arrives once the server accepts clients; a loaded machine may take a while.
    while (::poll(&waitFor, 1, 30000) > 0) {
        char c;
        // End of file also stops the loop. It comes when Xvfb exits early, because the parent has
        // closed its own copy of the write end.
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(pipeFds[0]);
    // pid_ stays set here, so the destructor still stops and reaps the child.
    if (number.empty()) {
        why_ = "Xvfb did not report a display";
        return;
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // pid_ is -1 when nothing was forked, and kill(-1) would signal every process the user may
    // signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& display,
               const std::string& stderrFile) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Set after the fork, so the test process keeps its own environment.
        if (display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        // In sanitizer builds: the window's system libraries (D-Bus, the GL driver
        // unloaded at exit) keep allocations the leak checker cannot attribute, so
        // the app's own leaks are left to the in-process tests.
        std::string asan = ::getenv("ASAN_OPTIONS") ? ::getenv("ASAN_OPTIONS") : "";
        // Options are joined by colons and a later one wins, so the caller's other settings
        // survive.
        asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sanctuary::test
