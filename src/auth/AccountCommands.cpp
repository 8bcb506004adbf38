/*
 * Carries out account changes for an operator and turns each outcome into an exit code and a
 * message. The constructor keeps the text of a failed opening instead of throwing, so each command
 * first tests service_ and returns code 2 with that text when it is null. Commands then normalise
 * the address, check the input and work through the service's account store, hasher and sessions.
 * They take the password by const reference and do not wipe it; that is left to the caller.
 */
#include "auth/AccountCommands.h"

#include <sodium.h>

namespace sanctuary::auth {

namespace {

CommandResult refused(std::string message) { return {1, std::move(message)}; }

// Characters of UTF-8 text: every byte that does not continue a sequence.
size_t characterCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80. The bytes 0xC3
    // 0xA9 form one character: the first masks to 0xC0 and counts, the second to 0x80 and does
    // not.
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::optional<std::string> nameProblem(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    if (name->size() > 200) return "The display name must have at most 200 bytes.";
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // pass for control characters.
    for (char c : *name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "The display name must not hold control characters.";
    return std::nullopt;
}

}  // namespace

AccountCommands::AccountCommands(AuthServiceOptions options) : options_(std::move(options)) {
    try {
        service_ = std::make_unique<AuthService>(options_);
    } catch (const std::exception& e) {
        openError_ = e.what();
    }
}

std::optional<std::string> AccountCommands::readPasswordLine(std::istream& in) {
    std::string line;
    // Room enough that reading does not leave copies behind in freed memory.
    line.reserve(4096);
    // Text that ends without a newline is still accepted. An empty line gives an empty string,
    // which passwordProblem refuses with its own message.
    if (!std::getline(in, line) && line.empty()) return std::nullopt;
    // Input with CRLF line ends would otherwise make the carriage return part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> AccountCommands::passwordProblem(const std::optional<std::string>& password) {
    if (!password) return "No password was given on standard input.";
    if (password->empty()) return "The password must not be empty.";
    // Twelve two-byte letters make 24 bytes but count as 12, which is just enough.
    size_t length = characterCount(*password);
    if (length < minimumPasswordLength)
        return "The password must have at least " + std::to_string(minimumPasswordLength) + " characters.";
    if (length > maximumPasswordLength)
        return "The password is too long: it must have at most " + std::to_string(maximumPasswordLength) +
               " characters.";
    if (password->find('\0') != std::string::npos) return "The password must not hold a NUL character.";
    return std::nullopt;
}

void AccountCommands::wipe(std::string& text) {
    // Must come before clear, which sets the size to 0. Unlike a plain memset, this call is not
    // dropped by the optimiser.
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

CommandResult AccountCommands::addUser(const std::string& email, const std::optional<std::string>& name,
                                       const std::optional<std::string>& password) {
    if (!service_) return {2, openError_};
    auto normal = AccountStore::normalizeEmail(email);
    if (!normal) return refused("\"" + email + "\" is not a valid e-mail address.");
    // An empty name is stored as no name.
    std::optional<std::string> displayName = name && !name->empty() ? name : std::nullopt;
    if (auto problem = nameProblem(displayName)) return refused(*problem);
    if (auto problem = passwordProblem(password)) return refused(*problem);
    try {
        // This look-up spares the hashing; another process can still add the address before the
        // insert, so the result of add is tested too.
        if (service_->accounts().findByEmail(*normal))
            return refused("An account with the e-mail address " + *normal + " already exists.");
        std::string hash = service_->hasher().hash(*password);
        if (service_->accounts().add(*normal, displayName, hash, service_->now()) ==
            AccountStore::AddResult::DuplicateEmail)
            return refused("An account with the e-mail address " + *normal + " already exists.");
    } catch (const std::exception& e) {
        return {2, e.what()};
    }
    return {0, "Added the account " + *normal + "."};
}

CommandResult AccountCommands::setPassword(const std::string& email, const std::optional<std::string>& password) {
    if (!service_) return {2, openError_};
    auto normal = AccountStore::normalizeEmail(email);
    if (!normal) return refused("\"" + email + "\" is not a valid e-mail address.");
    try {
        auto account = service_->accounts().findByEmail(*normal);
        if (!account) return refused("There is no account with the e-mail address " + *normal + ".");
        if (auto problem = passwordProblem(password)) return refused(*problem);
        // Storing the hash comes first: in the reverse order the old password could open a new
        // session between the two steps.
        service_->accounts().setPasswordHash(account->id, service_->hasher().hash(*password));
        // Whoever knew the old password must not stay signed in with it.
        service_->sessions().revokeAll(account->id);
    } catch (const std::exception& e) {
        return {2, e.what()};
    }
    return {0, "Changed the password of " + *normal + " and ended its sessions."};
}

CommandResult AccountCommands::removeUser(const std::string& email) {
    if (!service_) return {2, openError_};
    auto normal = AccountStore::normalizeEmail(email);
    if (!normal) return refused("\"" + email + "\" is not a valid e-mail address.");
    try {
        if (!service_->accounts().remove(*normal))
            return refused("There is no account with the e-mail address " + *normal + ".");
    } catch (const std::exception& e) {
        return {2, e.what()};
    }
    return {0, "Removed the account " + *normal + " and its sessions."};
}

}  // namespace sanctuary::auth
