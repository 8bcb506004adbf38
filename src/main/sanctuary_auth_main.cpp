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

// Log lines to standard error with a UTC time stamp. Called from the request
// threads at once: the stamp is made under the lock with the reentrant gmtime_r.
void logLine(std::string_view line) {
    // The lock also covers the write, so lines from two threads do not mix.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    // The "?" remains if the time cannot be converted. A stamp with a four-digit year takes 20
    // characters plus the terminator.
    char stamp[32] = "?";
    if (::gmtime_r(&now, &parts)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    std::cerr << stamp << " " << line << "\n";
}

// Turns the terminal's echo off while a password is typed.
class HiddenInput {
public:
    HiddenInput() {
        // Without a terminal, or if its settings cannot be read, active_ stays false and the
        // destructor changes nothing.
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so stray keys do not become part
        // of the password.
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    // Restores the saved settings on every return path of readPassword.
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
    // Prompts go to standard error, which leaves standard output to the command's result.
    std::cerr << "Password: " << std::flush;
    auto first = AccountCommands::readPasswordLine(std::cin);
    std::cerr << "\nRepeat the password: " << std::flush;
    auto second = AccountCommands::readPasswordLine(std::cin);
    std::cerr << "\n";
    // Compared before the second copy is wiped. Two missing entries also count as equal, and the
    // function then returns the empty first one.
    bool same = first == second;
    if (second) AccountCommands::wipe(*second);
    if (!same) {
        if (first) AccountCommands::wipe(*first);
        std::cerr << "The two passwords differ.\n";
        return std::nullopt;
    }
    // The caller owns this copy and wipes it after use.
    return first;
}

// Success goes to standard output and failure to standard error; the returned code becomes the
// exit status of the process.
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
    // New threads inherit the signal mask of the thread that creates them, so this must come
    // before server.start. In a thread with the signals unblocked, their default action would end
    // the process without server.stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    options.service.log = logLine;
    AuthServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::cerr << "sanctuary-auth: " << error << "\n";
        return 1;
    }
    // rfind with position 0 is a prefix test: any address text beginning with "127." passes
    // without the warning. Names are not resolved.
    if (options.address.rfind("127.", 0) != 0 && options.address != "::1")
        logLine("warning: plain HTTP on a non-loopback address; serve it behind a TLS proxy");
    int received = 0;
    // A nonzero result is an error, not a signal, so the wait is repeated until a stop signal has
    // been taken.
    while (sigwait(&stopSignals, &received) != 0) {
    }
    logLine("stopping");
    server.stop();
    // A stop on request is a clean end.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"sanctuary-auth: the sign-in service of the sanctuary explorer"};
    // Exactly one subcommand must be given, which is why the last line of main can assume
    // remove-user.
    app.require_subcommand(1);
    std::string database = "sanctuary-auth.db";
    app.add_option("--db", database, "The account database file (created when missing)")->capture_default_str();

    AuthServerOptions serverOptions;
    CLI::App* serveCommand = app.add_subcommand("serve", "Answer sign-in requests until interrupted");
    // Lets --db be written after the subcommand name as well as before it.
    serveCommand->fallthrough();
    serveCommand->add_option("--address", serverOptions.address, "Address to listen on")->capture_default_str();
    serveCommand->add_option("--port", serverOptions.port, "Port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serveCommand->add_option("--threads", serverOptions.threads, "Request threads (0 picks max(8, cores))")
        ->check(CLI::Range(0, 256))
        ->capture_default_str();
    serveCommand->add_option("--issuer", serverOptions.issuer,
                             "Public URL of the service, when it sits behind a proxy");
    serveCommand->add_option("--allowed-origin", serverOptions.allowedOrigins,
                             "A web origin whose pages may call the service (repeatable; none by default)");
    serveCommand->add_option("--request-deadline", serverOptions.requestDeadline,
                             "Seconds a client has to send its whole request")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    serveCommand->add_option("--max-connections-per-address", serverOptions.maxConnectionsPerAddress,
                             "Open connections one client address may hold")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    int64_t sessionDays = 30;
    serveCommand->add_option("--session-days", sessionDays,
                             "Days a sign-in lasts, however often it is refreshed")
        ->check(CLI::Range(1, 3650))
        ->capture_default_str();

    // Shared by the account subcommands, which is possible because only one of them is parsed per
    // run.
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

    // On a parse error or a help request this returns from main with the exit code.
    CLI11_PARSE(app, argc, argv);

    AuthServiceOptions serviceOptions;
    // Copied only after parsing, when database holds the value of --db.
    serviceOptions.databasePath = database;
    if (serveCommand->parsed()) {
        // Days become seconds: the default 30 gives 2,592,000.
        serviceOptions.sessionLifetime = sessionDays * 24 * 3600;
        serverOptions.service = serviceOptions;
        return serve(serverOptions);
    }
    AccountCommands commands(serviceOptions);
    if (addCommand->parsed()) {
        std::optional<std::string> displayName;
        // Tells a missing --name from an empty one: the first passes no value, the second an empty
        // string.
        if (addCommand->count("--name")) displayName = name;
        auto password = readPassword();
        // A missing password is passed on as an empty optional, and the command's result decides
        // the exit code.
        auto result = commands.addUser(email, displayName, password);
        if (password) AccountCommands::wipe(*password);
        return report(result);
    }
    if (passwordCommand->parsed()) {
        auto password = readPassword();
        auto result = commands.setPassword(email, password);
        if (password) AccountCommands::wipe(*password);
        return report(result);
    }
    return report(commands.removeUser(email));
}
