#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "auth/AuthService.h"

namespace sanctuary::auth {

// The outcome of one account command: exit code (0 done, 1 refused input,
// 2 database failure) and a message for the operator. Never holds a password.
struct CommandResult {
    int exitCode = 0;
    std::string message;
};

// The account commands of the command line: add a user, set a password,
// remove a user. Passwords arrive as text read from standard input, never as
// arguments.
class AccountCommands {
public:
    // Opens (and creates) the database of `options`.
    explicit AccountCommands(AuthServiceOptions options);

    CommandResult addUser(const std::string& email, const std::optional<std::string>& name,
                          const std::optional<std::string>& password);
    // Replaces the password and ends the account's sessions.
    CommandResult setPassword(const std::string& email, const std::optional<std::string>& password);
    // Removes the account and its sessions.
    CommandResult removeUser(const std::string& email);

    // The first line of `in` without its line end; nothing at end of input.
    static std::optional<std::string> readPasswordLine(std::istream& in);
    // Why `password` cannot be used, or nothing when it can.
    static std::optional<std::string> passwordProblem(const std::optional<std::string>& password);

    // Lengths in characters (UTF-8 code points).
    static constexpr size_t minimumPasswordLength = 12;
    static constexpr size_t maximumPasswordLength = 128;
    // Overwrites `text` in memory and empties it.
    static void wipe(std::string& text);

private:
    AuthServiceOptions options_;
    std::unique_ptr<AuthService> service_;
    std::string openError_;
};

}  // namespace sanctuary::auth
