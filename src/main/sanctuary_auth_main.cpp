// sanctuary-auth: the sign-in service and its account commands.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <ctime>
#include <iostream>
#include <mutex>

#include "auth/AccountCommands.h"
#include "auth/AuthServer.h"

namespace {

using namespace sanctuary::auth;

// Log lines to standard error with a UTC time stamp.
void logLine(std::string_view line) {
    static std::mutex mutex;
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    std::lock_guard lock(mutex);
    std::cerr << stamp << " " << line << "\n";
}

// Turns the terminal's echo off while a password is typed.
class HiddenInput {
public:
    HiddenInput() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~HiddenInput() {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }

private:
    termios saved_{};
    bool active_ = false;
};

// The password from standard input: one line from a pipe, or typed twice at a terminal.
std::optional<std::string> readPassword() {
    if (!isatty(STDIN_FILENO)) return AccountCommands::readPasswordLine(std::cin);
    HiddenInput hidden;
    std::cerr << "Password: " << std::flush;
    auto first = AccountCommands::readPasswordLine(std::cin);
    std::cerr << "\nRepeat the password: " << std::flush;
    auto second = AccountCommands::readPasswordLine(std::cin);
    std::cerr << "\n";
    if (first != second) {
        std::cerr << "The two passwords differ.\n";
        return std::nullopt;
    }
    return first;
}

int report(const CommandResult& result) {
    (result.exitCode == 0 ? std::cout : std::cerr) << result.message << "\n";
    return result.exitCode;
}

int serve(AuthServerOptions options) {
    // Block the stop signals before any thread starts, so that they arrive at sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    options.service.log = logLine;
    AuthServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::cerr << "sanctuary-auth: " << error << "\n";
        return 1;
    }
    if (options.address != "127.0.0.1" && options.address != "::1" && options.address != "localhost")
        logLine("warning: plain HTTP on a non-loopback address; serve it behind a TLS proxy");
    int received = 0;
    sigwait(&stopSignals, &received);
    logLine("stopping");
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"sanctuary-auth: the sign-in service of the sanctuary explorer"};
    app.require_subcommand(1);
    std::string database = "sanctuary-auth.db";
    app.add_option("--db", database, "The account database file (created when missing)")->capture_default_str();

    AuthServerOptions serverOptions;
    CLI::App* serveCommand = app.add_subcommand("serve", "Answer sign-in requests until interrupted");
    serveCommand->fallthrough();
    serveCommand->add_option("--address", serverOptions.address, "Address to listen on")->capture_default_str();
    serveCommand->add_option("--port", serverOptions.port, "Port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serveCommand->add_option("--issuer", serverOptions.issuer,
                             "Public URL of the service, when it sits behind a proxy");

    std::string email;
    std::string name;
    CLI::App* addCommand = app.add_subcommand("add-user", "Add an account; the password is read from standard input");
    addCommand->fallthrough();
    addCommand->add_option("EMAIL", email, "E-mail address of the account")->required();
    addCommand->add_option("--name", name, "Display name");
    CLI::App* passwordCommand =
        app.add_subcommand("set-password", "Replace an account's password, read from standard input");
    passwordCommand->fallthrough();
    passwordCommand->add_option("EMAIL", email, "E-mail address of the account")->required();
    CLI::App* removeCommand = app.add_subcommand("remove-user", "Remove an account and its sessions");
    removeCommand->fallthrough();
    removeCommand->add_option("EMAIL", email, "E-mail address of the account")->required();

    CLI11_PARSE(app, argc, argv);

    AuthServiceOptions serviceOptions;
    serviceOptions.databasePath = database;
    if (serveCommand->parsed()) {
        serverOptions.service = serviceOptions;
        return serve(serverOptions);
    }
    AccountCommands commands(serviceOptions);
    if (addCommand->parsed()) {
        std::optional<std::string> displayName;
        if (addCommand->count("--name")) displayName = name;
        return report(commands.addUser(email, displayName, readPassword()));
    }
    if (passwordCommand->parsed()) return report(commands.setPassword(email, readPassword()));
    return report(commands.removeUser(email));
}
