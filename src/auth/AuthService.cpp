/*
 * Answers the sign-in service's requests: tokens for a password or refresh token, ending a
 * session, account details and endpoint metadata. The form handlers pass through readForm, which
 * yields the decoded fields or a ready refusal, and token() then picks a grant by grant_type.
 * Accounts, sessions and throttle share one database object. In a password sign-in the throttle is
 * asked before any hashing and told of success only once the password has matched. Refusals are
 * returned as ordinary answers with a status and JSON body.
 */
#include "auth/AuthService.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "auth/LogText.h"

namespace sanctuary::auth {

namespace {

using Json = nlohmann::ordered_json;

// Counts bytes, not characters: 600 two-byte characters make 1200 bytes and are refused. Checked
// before hashing, so one attempt cannot make the hasher process an arbitrarily long input.
constexpr size_t maxPasswordBytes = 1024;
// Reported in every token answer whatever was requested: a client asking for "email" alone is
// still told "profile email".
constexpr const char* offeredScope = "profile email";

std::string dumpJson(const Json& json) {
    // Request fields are echoed in some texts; invalid UTF-8 must not throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Appends without looking for existing headers, so call it once per answer. errorAnswer() already
// does, and its callers add only further headers.
void noStore(AuthAnswer& answer) {
    answer.headers.emplace_back("Cache-Control", "no-store");
    answer.headers.emplace_back("Pragma", "no-cache");
}

AuthAnswer errorAnswer(int status, const char* code, const std::string& description) {
    AuthAnswer answer;
    answer.status = status;
    answer.body = dumpJson(Json{{"error", code}, {"error_description", description}});
    noStore(answer);
    return answer;
}

// The reason is a fragment without a full stop: "use POST" becomes "The request is malformed: use
// POST."
AuthAnswer malformed(const std::string& reason) {
    return errorAnswer(400, "invalid_request", "The request is malformed: " + reason + ".");
}

bool isFormEncoded(std::string_view contentType) {
    // Without a ';' find() gives npos and substr() keeps the whole value.
    // "Application/X-WWW-Form-Urlencoded ; charset=UTF-8" is cut at the ';', loses its trailing
    // space and then matches regardless of case.
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
    constexpr std::string_view expected = "application/x-www-form-urlencoded";
    if (type.size() != expected.size()) return false;
    // Equal sizes keep expected[i] in range. The cast matters because tolower() is undefined for
    // negative char values.
    for (size_t i = 0; i < type.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(type[i])) != expected[i]) return false;
    return true;
}

// Checks what every form POST needs and decodes the body.
std::optional<FormFields> readForm(const AuthRequest& request, AuthAnswer& refusal) {
    if (request.method != "POST") {
        refusal = malformed("use POST");
        return std::nullopt;
    }
    // Secrets in the address end up in logs and histories along the way.
    if (request.hasQuery) {
        refusal = malformed("send the fields in the request body, not in the address");
        return std::nullopt;
    }
    if (!isFormEncoded(request.contentType)) {
        refusal = malformed("the body must be application/x-www-form-urlencoded");
        return std::nullopt;
    }
    // The refusal is written only when nullopt is returned, so callers must test the result before
    // using either.
    std::string reason;
    auto form = FormFields::parse(request.body, &reason);
    if (!form) refusal = malformed(reason);
    return form;
}

// Splits on any whitespace and compares case-sensitively: "Profile" is refused, while an empty or
// blank scope has no words and is accepted.
bool scopeIsOffered(const std::string& scope) {
    std::istringstream words(scope);
    std::string word;
    // "openid" asks for nothing beyond the profile: older clients send it, and no ID token is issued.
    while (words >> word)
        if (word != "openid" && word != "profile" && word != "email") return false;
    return true;
}

AuthAnswer tokenAnswer(const IssuedTokens& tokens) {
    AuthAnswer answer;
    answer.body = dumpJson(Json{{"access_token", tokens.accessToken},
                                {"token_type", "Bearer"},
                                {"expires_in", tokens.accessExpiresIn},
                                {"refresh_token", tokens.refreshToken},
                                {"scope", offeredScope}});
    noStore(answer);
    return answer;
}

// Names an account by its subject, so the address typed by the user stays out of the log lines.
std::string accountLabel(const std::optional<Account>& account) {
    return account ? "account " + account->subject : "an address without an account";
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// options_ must be declared first and database_ before the stores, and the initialisers read
// options_ because the parameter has been moved from.
AuthService::AuthService(AuthServiceOptions options)
    : options_(std::move(options)),
      database_(options_.databasePath),
      accounts_(database_),
      sessions_(database_, options_.accessTokenLifetime, options_.refreshTokenLifetime, options_.sessionLifetime),
      throttle_(database_, options_.maxFailures, options_.failureWindow, options_.cooldown),
      hasher_(options_.opsLimit, options_.memLimit) {}

// Whole seconds. A clock given in the options replaces the system clock for throttling and session
// times alike.
int64_t AuthService::now() const {
    if (options_.clock) return options_.clock();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void AuthService::log(std::string_view line) const {
    if (options_.log) options_.log(escapeForLog(line));
}

std::string AuthService::throttledText(int64_t retryAfterSeconds) {
    // Rounds up so that nobody is told to come back too early: 60 s gives 119 / 60 = 1, 61 s gives
    // 120 / 60 = 2, and 0 s is raised to 1.
    int64_t minutes = std::max<int64_t>(1, (retryAfterSeconds + 59) / 60);
    return "Too many failed sign-in attempts. Try again in " + std::to_string(minutes) +
           (minutes == 1 ? " minute." : " minutes.");
}

AuthAnswer AuthService::metadata(const std::string& issuer) const {
    AuthAnswer answer;
    // No authorization endpoint and no ID token: the password grant is all the in-app form needs.
    answer.body = dumpJson(Json{
        {"issuer", issuer},
        {"token_endpoint", issuer + tokenPath},
        {"revocation_endpoint", issuer + revocationPath},
        {"userinfo_endpoint", issuer + userInfoPath},
        {"response_types_supported", Json::array()},
        {"grant_types_supported", {"password", "refresh_token"}},
        {"token_endpoint_auth_methods_supported", {"none"}},
        {"revocation_endpoint_auth_methods_supported", {"none"}},
        {"scopes_supported", {"profile", "email"}},
    });
    return answer;
}

AuthAnswer AuthService::token(const AuthRequest& request) {
    AuthAnswer refusal;
    auto form = readForm(request, refusal);
    if (!form) return refusal;
    const std::string* grant = form->find("grant_type");
    if (!grant || grant->empty()) return malformed("grant_type is missing");
    // An absent scope is accepted. This runs before the grant is chosen, so a bad scope is
    // reported even when the grant type is unsupported too.
    if (const std::string* scope = form->find("scope"); scope && !scopeIsOffered(*scope))
        return errorAnswer(400, "invalid_scope", "Only the scopes profile and email are offered.");
    if (*grant == "password") return passwordGrant(*form);
    if (*grant == "refresh_token") return refreshGrant(*form);
    return errorAnswer(400, "unsupported_grant_type", "Only the password and refresh_token grants are supported.");
}

AuthAnswer AuthService::passwordGrant(const FormFields& form) {
    const std::string* username = form.find("username");
    const std::string* password = form.find("password");
    if (!username || !password || username->empty() || password->empty())
        return errorAnswer(400, "invalid_request", missingCredentialsText);
    if (password->size() > maxPasswordBytes)
        return errorAnswer(400, "invalid_request", "The password is too long.");
    auto email = AccountStore::normalizeEmail(*username);
    // No account can have such an address, and saying so reveals nothing.
    if (!email) return errorAnswer(400, "invalid_grant", wrongCredentialsText);

    // The normalised address keys both the lookup and the throttle, so spellings that normalise
    // alike share one throttle entry. Addresses without an account are throttled too, so a
    // cooldown does not reveal whether one exists.
    int64_t started = now();
    auto account = accounts_.findByEmail(*email);
    auto decision = throttle_.begin(*email, started);
    if (!decision.allowed) {
        log("sign-in refused for " + accountLabel(account) + ": cooling down for " +
            std::to_string(decision.retryAfter) + " s");
        // The grant cannot be used now; 429 and Retry-After say for how long.
        AuthAnswer answer = errorAnswer(429, "invalid_grant", throttledText(decision.retryAfter));
        // The header carries exact seconds while the text rounds to minutes: 90 s is sent as "90"
        // and described as 2 minutes.
        answer.headers.emplace_back("Retry-After", std::to_string(decision.retryAfter));
        return answer;
    }

    // The same work whether or not the address has an account.
    bool good = false;
    if (account)
        good = hasher_.verify(account->passwordHash, *password);
    else
        hasher_.verifyDummy(*password);
    // A wrong password makes no further throttle call; begin() is the only one a failed attempt
    // gets. Past this block account holds a value, since good becomes true only where one was
    // found.
    if (!good) {
        log("sign-in refused for " + accountLabel(account) + ": wrong e-mail address or password");
        return errorAnswer(400, "invalid_grant", wrongCredentialsText);
    }

    throttle_.succeeded(*email);
    // Renewal has to happen here, where the plain password is at hand. The sign-in goes on whether
    // or not the replacement succeeds.
    if (hasher_.needsRehash(account->passwordHash)) {
        if (accounts_.replacePasswordHash(account->id, account->passwordHash, hasher_.hash(*password)))
            log("password hash of account " + account->subject + " renewed with the current limits");
    }
    // Reads the clock again, so the session's lifetime starts after the hashing rather than at the
    // time the throttle was asked.
    IssuedTokens tokens = sessions_.startSession(account->id, now());
    log("account " + account->subject + " signed in");
    return tokenAnswer(tokens);
}

AuthAnswer AuthService::refreshGrant(const FormFields& form) {
    const std::string* refreshToken = form.find("refresh_token");
    if (!refreshToken || refreshToken->empty()) return malformed("refresh_token is missing");
    auto result = sessions_.refresh(*refreshToken, now());
    switch (result.outcome) {
    case SessionStore::RefreshOutcome::Rotated: {
        // The tokens are already rotated; the account is looked up only to name it in the log.
        auto account = accounts_.findById(result.tokens.accountId);
        log("session of " + accountLabel(account) + " refreshed");
        return tokenAnswer(result.tokens);
    }
    // The client gets the same answer as for an invalid token; only the log tells the two apart.
    case SessionStore::RefreshOutcome::Replayed:
        log("a spent refresh token was presented again: its session was ended");
        return errorAnswer(400, "invalid_grant", sessionEndedText);
    case SessionStore::RefreshOutcome::Invalid:
        break;
    }
    return errorAnswer(400, "invalid_grant", sessionEndedText);
}

AuthAnswer AuthService::revoke(const AuthRequest& request) {
    AuthAnswer refusal;
    auto form = readForm(request, refusal);
    if (!form) return refusal;
    const std::string* token = form->find("token");
    if (!token || token->empty()) return malformed("token is missing");
    // Unknown tokens are answered like known ones.
    if (sessions_.revoke(*token)) log("a session was ended on request");
    AuthAnswer answer;
    answer.body = "{}";
    noStore(answer);
    return answer;
}

AuthAnswer AuthService::userInfo(const AuthRequest& request) {
    std::string_view header = request.authorization;
    constexpr std::string_view scheme = "bearer ";
    // Must be strictly longer than the scheme: "Bearer " alone counts as no credentials, and the
    // loop below stays within the header.
    bool bearer = header.size() > scheme.size();
    for (size_t i = 0; bearer && i < scheme.size(); ++i)
        bearer = std::tolower(static_cast<unsigned char>(header[i])) == scheme[i];
    if (!bearer) {
        // A request without credentials gets no error code, only the challenge.
        AuthAnswer answer;
        answer.status = 401;
        answer.body = dumpJson(Json{{"error_description", "The request carries no bearer access token."}});
        noStore(answer);
        answer.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"sanctuary-auth\"");
        return answer;
    }
    std::string_view token = header.substr(scheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    auto accountId = sessions_.accountForAccessToken(token, now());
    // A token whose account can no longer be found gets the same answer as an expired one.
    auto account = accountId ? accounts_.findById(*accountId) : std::nullopt;
    if (!account) {
        AuthAnswer answer = errorAnswer(401, "invalid_token", "The access token is invalid or has expired.");
        answer.headers.emplace_back("WWW-Authenticate",
                                    "Bearer realm=\"sanctuary-auth\", error=\"invalid_token\", "
                                    "error_description=\"The access token is invalid or has expired.\"");
        return answer;
    }
    Json body{{"sub", account->subject}};
    // An account without a name leaves the field out instead of sending null.
    if (account->name) body["name"] = *account->name;
    body["email"] = account->email;
    AuthAnswer answer;
    answer.body = dumpJson(body);
    noStore(answer);
    return answer;
}

}  // namespace sanctuary::auth
