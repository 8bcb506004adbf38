/*
 * Handles quit requests, links and the app's folders. openURL checks the scheme, records the URL
 * and calls the opener, which is spawnLinkHandler until replaced. The data folder is settled in
 * the constructor, while the streaming assets folder is worked out on each call unless one was
 * set.
 */
#include "platform/core/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>

#include "platform/core/Runtime.h"

extern char** environ;

namespace sanctuary {

namespace {

bool hasAllowedScheme(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (url.rfind(scheme, 0) == 0) return url.size() > std::string(scheme).size();
    return false;
}

// Starts the desktop's link handler with the URL as its only argument.
bool spawnLinkHandler(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the handler's output and errors to /dev/null, so they don't mix with the app's own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // The handler forks off the browser and exits quickly; reap it so no zombie stays.
    int status = 0;
    // Blocks the caller until the handler exits; its exit status then decides the result.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Application::Application(Runtime& runtime) : runtime_(runtime), opener_(spawnLinkHandler) {
    const RuntimeOptions& options = runtime.runtimeOptions();
    persistentDataPath_ = options.dataDirectory.empty() ? defaultDataDirectory() : options.dataDirectory;
}

void Application::quit() {
    runtime_.log().info("Application quit requested");
    runtime_.requestQuit();
}

bool Application::quitRequested() const { return runtime_.quitRequested(); }

bool Application::openURL(const std::string& url) {
    if (!hasAllowedScheme(url)) {
        runtime_.log().warning("Not opening \"{0}\": only http, https and mailto links are opened", url);
        return false;
    }
    // Recorded before the opener runs, so links that fail to open are listed too.
    opened_.push_back(url);
    if (!opener_ || !opener_(url)) {
        runtime_.log().warning("The link handler could not open \"{0}\"", url);
        return false;
    }
    return true;
}

std::string Application::streamingAssetsPath() const {
    if (!streamingAssetsPath_.empty()) return streamingAssetsPath_;
    return (std::filesystem::path(runtime_.runtimeOptions().assetsDirectory) / "StreamingAssets").string();
}

std::string Application::defaultDataDirectory() {
    // A variable that is set but empty counts as unset. With neither usable, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sanctuary";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sanctuary";
    return ".sanctuary";
}

}  // namespace sanctuary
