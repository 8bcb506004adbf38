/*
 * Tests the sign-in service's endpoints over HTTP: metadata, tokens, user info and revocation, and
 * at the end the renewal of password hashes and the normalizing of e-mail addresses. A small
 * client form-encodes the fields and turns each reply into status, headers and parsed JSON. Tests
 * built on the fixture get a new service with one account, and they move the service's clock
 * forward instead of sleeping, so cool-downs and expiry are checked to the second. Tokens from one
 * answer feed the next request, so the order of calls within a test is part of what it checks.
 * Where HTTP cannot show a result, the tests read the service's stores and log directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "support/RunningAuthService.h"

using namespace sanctuary;
using namespace sanctuary::test;
using Json = nlohmann::json;

namespace {

constexpr const char* formType = "application/x-www-form-urlencoded";

// A status of 0 means the request got no HTTP answer at all. The raw body is kept beside the JSON
// for byte-for-byte comparison and for failure messages.
struct Answer {
    int status = 0;
    Json json;
    std::string body;
    httplib::Headers headers;
    // An absent header gives an empty string, the same as one with an empty value. The lookup
    // ignores case, as httplib's header map does, and returns one value if the name is repeated.
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A plain HTTP client for the service under test.
class Caller {
public:
    explicit Caller(int port) : client_("127.0.0.1", port) {}

    // The path goes out as given, so a test can put a query string into it, and the body must
    // already be form-encoded.
    Answer post(const std::string& path, const std::string& body, const std::string& type = formType) {
        return answer(client_.Post(path, body, type));
    }
    Answer get(const std::string& path, const std::string& bearer = {}) {
        httplib::Headers headers;
        // An empty token leaves the Authorization header out altogether, which differs from
        // sending "Bearer " with nothing after it.
        if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
        return answer(client_.Get(path, headers));
    }
    // Encodes both values, so blanks, "@" or "&" in them cannot break up the form: "correct horse"
    // is sent as "correct%20horse".
    Answer signIn(const std::string& email, const std::string& password) {
        return post("/oauth/token", "grant_type=password&username=" + encode(email) + "&password=" + encode(password));
    }
    Answer refresh(const std::string& token) {
        return post("/oauth/token", "grant_type=refresh_token&refresh_token=" + encode(token));
    }

    static std::string encode(const std::string& text) {
        std::string out;
        // The unsigned type matters: a negative char would be undefined input for isalnum and
        // would print as more than two hex digits.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out.push_back(static_cast<char>(c));
            } else {
                // Room for the percent sign, two hex digits and the terminating zero.
                char buffer[4];
                std::snprintf(buffer, sizeof buffer, "%%%02X", c);
                out += buffer;
            }
        }
        return out;
    }

private:
    static Answer answer(const httplib::Result& result) {
        Answer out;
        // A failed connection or a timeout leaves the default answer with status 0, so the test's
        // status check reports it.
        if (!result) return out;
        out.status = result->status;
        out.body = result->body;
        out.headers = result->headers;
        // Bodies that are not JSON give a discarded value instead of an exception, so a test can
        // still look at the status.
        out.json = Json::parse(result->body, nullptr, false);
        return out;
    }

    httplib::Client client_;
};

// GoogleTest builds a new fixture for each test, so failure counts, sessions and clock changes do
// not carry over from one test to the next.
class AuthServiceTest : public ::testing::Test {
protected:
    AuthServiceTest() : caller(service.port()) { service.addAccount("ada@example.org", "correct horse", "Ada"); }

    // Must stay declared before the caller: members are initialized in this order, and the caller
    // needs the port of a service that already exists.
    RunningAuthService service;
    Caller caller;
};

}  // namespace

// Every endpoint must begin with the issuer, here the URL the test service reports for itself, so
// a client can go on from this one document.
TEST_F(AuthServiceTest, MetadataNamesTheEndpointsUnderTheIssuer) {
    Answer answer = caller.get("/.well-known/oauth-authorization-server");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["issuer"], service.url());
    EXPECT_EQ(answer.json["token_endpoint"], service.url() + "/oauth/token");
    EXPECT_EQ(answer.json["revocation_endpoint"], service.url() + "/oauth/revoke");
    EXPECT_EQ(answer.json["userinfo_endpoint"], service.url() + "/oauth/userinfo");
    // The two strings form a JSON array, and arrays compare by order as well as content.
    EXPECT_EQ(answer.json["grant_types_supported"], Json({"password", "refresh_token"}));
    // No ID tokens are issued, so nothing claims the members of an OpenID provider.
    for (const char* member : {"subject_types_supported", "id_token_signing_alg_values_supported", "claims_supported"})
        EXPECT_FALSE(answer.json.contains(member)) << member;
    EXPECT_EQ(answer.json["scopes_supported"], Json({"profile", "email"}));
    EXPECT_EQ(caller.get("/.well-known/openid-configuration").status, 404);
}

// Follows one sign-in to the user info, checking the shape of both tokens and that the two kinds
// cannot stand in for each other.
TEST_F(AuthServiceTest, PasswordGrantIssuesTokensThatOpenUserInfo) {
    // The address is matched whatever its case and surrounding blanks.
    Answer answer = caller.signIn(" Ada@Example.ORG ", "correct horse");
    // Stops here on failure, as the lines below convert JSON members to strings and would throw if
    // they were missing.
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["token_type"], "Bearer");
    // One hour in seconds, the lifetime that TokensExpire steps over.
    EXPECT_EQ(answer.json["expires_in"], 3600);
    // Keeps the tokens in this answer out of browser and proxy caches.
    EXPECT_EQ(answer.header("Cache-Control"), "no-store");
    std::string access = answer.json["access_token"];
    std::string refresh = answer.json["refresh_token"];
    // 256 bits as unpadded base64url.
    for (const std::string& token : {access, refresh}) {
        // Each base64 character carries 6 bits, so 256 bits need 43 characters (256 / 6 = 42.7,
        // rounded up).
        EXPECT_EQ(token.size(), 43u);
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
    }
    EXPECT_NE(access, refresh);

    Answer user = caller.get("/oauth/userinfo", access);
    ASSERT_EQ(user.status, 200);
    // The subject is the account's own identifier from the store, not the e-mail address.
    EXPECT_EQ(user.json["sub"], service.account("ada@example.org")->subject);
    EXPECT_EQ(user.json["name"], "Ada");
    EXPECT_EQ(user.json["email"], "ada@example.org");
    // The refresh token is no access token.
    EXPECT_EQ(caller.get("/oauth/userinfo", refresh).status, 401);
}

// Compares the two failures by content and by duration, since a difference in either would tell
// whether an address has an account.
TEST_F(AuthServiceTest, UnknownAddressAndWrongPasswordGetTheSameAnswerInAboutTheSameTime) {
    auto timed = [&](const std::string& email, const std::string& password, Answer& answer) {
        auto start = std::chrono::steady_clock::now();
        answer = caller.signIn(email, password);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> unknownTimes, wrongTimes;
    Answer unknown, wrong;
    // Three rounds are enough for a median and stay below the five failures that start a cool-down
    // for the known address. The unknown addresses differ in each round and so fail once each.
    for (int i = 0; i < 3; ++i) {
        unknownTimes.push_back(timed("nobody" + std::to_string(i) + "@example.org", "correct horse", unknown));
        wrongTimes.push_back(timed("ada@example.org", "wrong horse " + std::to_string(i), wrong));
    }
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.status, wrong.status);
    // Whole bodies are compared, so an extra field or another wording in one of them would show.
    EXPECT_EQ(unknown.body, wrong.body);
    EXPECT_EQ(wrong.json["error"], "invalid_grant");
    EXPECT_EQ(wrong.json["error_description"], "Wrong e-mail address or password.");
    // Both run one argon2id verification; without the dummy check the unknown
    // address would answer many times faster.
    std::sort(unknownTimes.begin(), unknownTimes.end());
    std::sort(wrongTimes.begin(), wrongTimes.end());
    // Index 1 of three sorted times is the median, which a single slow round does not move. With a
    // wrong-password median of 100 ms, the unknown address must take between 30 and 300 ms; the
    // wide margin allows for a busy machine.
    EXPECT_GT(unknownTimes[1], 0.3 * wrongTimes[1]);
    EXPECT_LT(unknownTimes[1], 3.0 * wrongTimes[1]);
}

// Steps through a whole cool-down: five failures, refusal of the right password, the remaining
// time, and the first moment at which sign-in works again.
TEST_F(AuthServiceTest, RepeatedFailuresCoolDownTheAddressEvenForTheRightPassword) {
    // All five failures still get the ordinary answer; the sixth attempt is the first to be
    // refused with 429.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(caller.signIn("ada@example.org", "guess").status, 400);
    Answer refused = caller.signIn("ada@example.org", "correct horse");
    EXPECT_EQ(refused.status, 429);
    // An error code the token endpoint may give; the status and Retry-After tell the wait.
    EXPECT_EQ(refused.json["error"], "invalid_grant");
    EXPECT_EQ(refused.json["error_description"], "Too many failed sign-in attempts. Try again in 15 minutes.");
    // The same wait as in the text, in seconds: 15 * 60 = 900.
    EXPECT_EQ(refused.header("Retry-After"), "900");

    // Attempts during the cool-down do not stretch it.
    service.advance(14 * 60);
    // After 14 * 60 = 840 of the 900 seconds, 60 are left, hence "1 minute" in the singular. This
    // attempt is itself a wrong guess, and the success below shows that it added no time.
    EXPECT_EQ(caller.signIn("ada@example.org", "guess").json["error_description"],
              "Too many failed sign-in attempts. Try again in 1 minute.");
    // Reaches exactly 900 seconds: the cool-down is over at its last second, not one later.
    service.advance(60);
    EXPECT_EQ(caller.signIn("ada@example.org", "correct horse").status, 200);
    // The success wiped the count: one more failure is an ordinary one.
    EXPECT_EQ(caller.signIn("ada@example.org", "guess").status, 400);
}

// Repeats the cool-down for an address without an account and expects the same status and text as
// for a real one.
TEST_F(AuthServiceTest, AddressesWithoutAccountCoolDownAlike) {
    // Otherwise the cool-down text would tell which addresses have accounts.
    for (int i = 0; i < 5; ++i) caller.signIn("nobody@example.org", "guess");
    Answer refused = caller.signIn("nobody@example.org", "guess");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json["error_description"], "Too many failed sign-in attempts. Try again in 15 minutes.");
    // Another address is not affected.
    EXPECT_EQ(caller.signIn("ada@example.org", "correct horse").status, 200);
}

// Each refresh replaces both tokens. A refresh token used twice means two parties hold it, and
// since the service cannot tell which is the rightful one, the whole session ends.
TEST_F(AuthServiceTest, RefreshRotatesAndASpentTokenEndsTheSession) {
    Answer first = caller.signIn("ada@example.org", "correct horse");
    std::string spent = first.json["refresh_token"];
    Answer second = caller.refresh(spent);
    // Must succeed before the new tokens are read; a failed refresh has no such members to
    // convert.
    ASSERT_EQ(second.status, 200) << second.body;
    std::string fresh = second.json["refresh_token"];
    EXPECT_NE(fresh, spent);
    EXPECT_EQ(caller.get("/oauth/userinfo", second.json["access_token"]).status, 200);
    // The access token of the older pair ends with the rotation.
    EXPECT_EQ(caller.get("/oauth/userinfo", first.json["access_token"]).status, 401);

    // Someone presents the spent token: the session ends for everyone.
    Answer replay = caller.refresh(spent);
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.json["error"], "invalid_grant");
    EXPECT_EQ(replay.json["error_description"], "Your session has ended. Sign in again.");
    // The newest refresh token was never used, yet it fails too, because the replay ended the
    // session and not just the old token.
    EXPECT_EQ(caller.refresh(fresh).status, 400);
    EXPECT_EQ(caller.get("/oauth/userinfo", second.json["access_token"]).status, 401);
}

TEST_F(AuthServiceTest, TokensExpire) {
    Answer signedIn = caller.signIn("ada@example.org", "correct horse");
    // Exactly the lifetime: the token is already expired in second 3600, so it is good for seconds
    // 0 to 3599.
    service.advance(3600);
    Answer expired = caller.get("/oauth/userinfo", signedIn.json["access_token"]);
    EXPECT_EQ(expired.status, 401);
    // The challenge names the reason, so a client knows that it should refresh; a request without
    // any token gets a challenge without an error.
    EXPECT_NE(expired.header("WWW-Authenticate").find("invalid_token"), std::string::npos);
    // The refresh token still works for 30 days.
    Answer refreshed = caller.refresh(signedIn.json["refresh_token"]);
    ASSERT_EQ(refreshed.status, 200);
    // Counted from the refresh, this is 30 days and an hour after the sign-in, so the token's own
    // life and that of the session are both over.
    service.advance(30 * 24 * 3600);
    EXPECT_EQ(caller.refresh(refreshed.json["refresh_token"]).json["error"], "invalid_grant");
}

// Revoking the refresh token must end the access token as well. A token that was never issued gets
// the same 200, so the answer does not tell whether a token existed.
TEST_F(AuthServiceTest, RevocationEndsTheSessionAndAnswersAlikeForUnknownTokens) {
    Answer signedIn = caller.signIn("ada@example.org", "correct horse");
    std::string refresh = signedIn.json["refresh_token"];
    Answer revoked = caller.post("/oauth/revoke", "token=" + Caller::encode(refresh) + "&token_type_hint=refresh_token");
    EXPECT_EQ(revoked.status, 200);
    EXPECT_EQ(caller.refresh(refresh).json["error"], "invalid_grant");
    EXPECT_EQ(caller.get("/oauth/userinfo", signedIn.json["access_token"]).status, 401);
    // Looks into the store itself: the session is gone, not merely refused.
    EXPECT_EQ(service.service().sessions().sessionCount(service.account("ada@example.org")->id), 0);

    EXPECT_EQ(caller.post("/oauth/revoke", "token=never-issued").status, 200);
    // Leaving out the token field is an error in the request and, unlike an unknown token, is
    // reported with 400.
    Answer missing = caller.post("/oauth/revoke", "token_type_hint=refresh_token");
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.json["error"], "invalid_request");
}

TEST_F(AuthServiceTest, UserInfoWithoutBearerTokenAsksForOne) {
    Answer answer = caller.get("/oauth/userinfo");
    EXPECT_EQ(answer.status, 401);
    // Compared as a whole, so an added error parameter would fail the test too.
    EXPECT_EQ(answer.header("WWW-Authenticate"), "Bearer realm=\"sanctuary-auth\"");
    // No credentials is no error: the challenge alone asks for them.
    EXPECT_FALSE(answer.json.contains("error")) << answer.body;
}

// Refreshing renews the tokens but not the session's end, which stays 30 days after the sign-in.
// Near that end the tokens are cut short to fit.
TEST_F(AuthServiceTest, ASessionEndsThirtyDaysAfterSignInHoweverOftenItIsRefreshed) {
    constexpr int64_t day = 24 * 3600;
    Answer answer = caller.signIn("ada@example.org", "correct horse");
    ASSERT_EQ(answer.status, 200);
    // Refreshed well within each token's life, the session still ends on its thirtieth day.
    for (int64_t elapsed : {10 * day, 20 * day, 29 * day + 23 * 3600 + 1800}) {
        // Turns a time since sign-in into a step from now, given a test clock that starts at
        // 1'800'000'000. The steps are 10 days, 10 days, and 9 days 23.5 hours, so the last
        // refresh falls 30 minutes before the thirtieth day ends.
        service.advance(elapsed - (service.now() - 1'800'000'000));
        answer = caller.refresh(answer.json["refresh_token"]);
        ASSERT_EQ(answer.status, 200) << answer.body;
    }
    // The last access token lasts only the half hour left.
    EXPECT_EQ(answer.json["expires_in"], 1800);
    // Reaches the end of day 30 exactly, where the access token and the session run out together.
    service.advance(1800);
    EXPECT_EQ(caller.get("/oauth/userinfo", answer.json["access_token"]).status, 401);
    Answer ended = caller.refresh(answer.json["refresh_token"]);
    EXPECT_EQ(ended.status, 400);
    EXPECT_EQ(ended.json["error"], "invalid_grant");
    // The ended session must also leave the store, not only stop working.
    EXPECT_EQ(service.service().sessions().sessionCount(service.account("ada@example.org")->id), 0);
    // Signing in again starts a new session.
    EXPECT_EQ(caller.signIn("ada@example.org", "correct horse").status, 200);
}

// Compares the full error text of each case, so rewording a message in the service means changing
// it here too.
TEST_F(AuthServiceTest, MalformedRequestsGetAClearText) {
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::string type;
        int status;
        std::string error;
        std::string description;
    };
    // Two entries name the fixture's account, "no grant type" and "no password", and both must be
    // refused before a password is checked or the count after the loop would rise. "no address
    // shape" answers like a wrong password, so a malformed address is not singled out.
    const std::vector<Case> cases = {
        {"no grant type", "/oauth/token", "username=ada%40example.org&password=x", formType, 400, "invalid_request",
         "The request is malformed: grant_type is missing."},
        {"unknown grant", "/oauth/token", "grant_type=client_credentials", formType, 400, "unsupported_grant_type",
         "Only the password and refresh_token grants are supported."},
        {"json body", "/oauth/token", R"({"grant_type":"password"})", "application/json", 400, "invalid_request",
         "The request is malformed: the body must be application/x-www-form-urlencoded."},
        {"secrets in the address", "/oauth/token?password=x", "grant_type=password", formType, 400, "invalid_request",
         "The request is malformed: send the fields in the request body, not in the address."},
        {"field given twice", "/oauth/token", "grant_type=password&grant_type=refresh_token", formType, 400,
         "invalid_request", "The request is malformed: the field \"grant_type\" is given more than once."},
        {"broken escape", "/oauth/token", "grant_type=pass%zzword", formType, 400, "invalid_request",
         "The request is malformed: the body is not valid form encoding."},
        {"no password", "/oauth/token", "grant_type=password&username=ada%40example.org", formType, 400,
         "invalid_request", "Enter your e-mail address and password."},
        {"empty e-mail", "/oauth/token", "grant_type=password&username=&password=x", formType, 400, "invalid_request",
         "Enter your e-mail address and password."},
        {"no refresh token", "/oauth/token", "grant_type=refresh_token", formType, 400, "invalid_request",
         "The request is malformed: refresh_token is missing."},
        {"foreign scope", "/oauth/token", "grant_type=password&username=a%40b.c&password=x&scope=admin", formType, 400,
         "invalid_scope", "Only the scopes profile and email are offered."},
        {"no address shape", "/oauth/token", "grant_type=password&username=ada&password=x", formType, 400,
         "invalid_grant", "Wrong e-mail address or password."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer = caller.post(c.path, c.body, c.type);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.json["error"], c.error);
        EXPECT_EQ(answer.json["error_description"], c.description);
    }
    // None of these counted as a failed guess.
    EXPECT_EQ(service.service().throttle().recentFailures("ada@example.org", service.now()), 0);
}

// Sends passwords and tokens through each place a request can carry them, then searches every log
// line for all of them.
TEST_F(AuthServiceTest, NoSecretReachesTheLog) {
    Answer signedIn = caller.signIn("ada@example.org", "correct horse");
    caller.signIn("ada@example.org", "wrong horse");
    // Mimics a password typed into the e-mail field: the text before the "@" is the real one, so
    // logging the attempted address would reveal it.
    caller.signIn("correct horse@example.org", "x");
    Answer refreshed = caller.refresh(signedIn.json["refresh_token"]);
    caller.get("/oauth/userinfo", refreshed.json["access_token"]);
    // Needs no encoding, since the tokens consist of base64url characters, which a form carries
    // unchanged.
    caller.post("/oauth/revoke", "token=" + std::string(refreshed.json["refresh_token"]));
    caller.post("/oauth/token?refresh_token=in-the-address", "grant_type=refresh_token");

    // The password is listed in its percent-encoded form too, because a logged raw body would
    // contain that one.
    std::vector<std::string> secrets = {"correct horse", "wrong horse", "correct%20horse", "in-the-address",
                                        signedIn.json["access_token"], signedIn.json["refresh_token"],
                                        refreshed.json["access_token"], refreshed.json["refresh_token"]};
    auto lines = service.logLines();
    // An empty log would let the search below pass without looking at anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(AuthServiceHashing, SignInRenewsAHashMadeWithWeakerLimits) {
    auth::AuthServerOptions options;
    // One step above the interactive limit, so a hash made with the default hasher below counts as
    // too weak for this service.
    options.service.opsLimit = auth::PasswordHasher::interactiveOpsLimit() + 1;
    RunningAuthService service(options);
    // Stored the way an older service (interactive limits) stored it.
    auth::PasswordHasher older;
    // Puts a finished hash straight into the store, so the service's own stronger limits are not
    // applied to it.
    service.service().accounts().add("old@example.org", std::nullopt, older.hash("old password"), service.now());
    std::string before = service.account("old@example.org")->passwordHash;
    // Checks the starting point: if this hash were already strong enough, there would be nothing
    // to renew.
    EXPECT_TRUE(service.service().hasher().needsRehash(before));

    Caller caller(service.port());
    // A hash cannot be strengthened without the password, and the service sees that only during a
    // sign-in, so the renewal happens here.
    ASSERT_EQ(caller.signIn("old@example.org", "old password").status, 200);
    std::string after = service.account("old@example.org")->passwordHash;
    EXPECT_NE(after, before);
    EXPECT_EQ(after.rfind("$argon2id$", 0), 0u);
    EXPECT_FALSE(service.service().hasher().needsRehash(after));
    // The second sign-in proves that the new hash was made from the same password, which its
    // changed text alone would not show.
    EXPECT_EQ(caller.signIn("old@example.org", "old password").status, 200);
}

// No service is needed: normalizeEmail is called on the class and gives the lower-case address
// without outer blanks, or nothing if the text cannot be an address.
TEST(AuthServiceAddresses, NormalizeKeepsOnlyPlausibleAddresses) {
    struct Case {
        std::string input;
        std::optional<std::string> normal;
    };
    // Blanks around the address are trimmed, a tab included, but one inside it is refused. The
    // last input has 250 + 5 = 255 characters and is refused for its length alone, as its shape is
    // valid.
    const std::vector<Case> cases = {
        {"Ada@Example.ORG", "ada@example.org"},
        {"  ada@example.org\t", "ada@example.org"},
        {"ada", std::nullopt},
        {"@example.org", std::nullopt},
        {"ada@", std::nullopt},
        {"a@b@c", std::nullopt},
        {"ada lovelace@example.org", std::nullopt},
        {std::string(250, 'a') + "@b.cd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(auth::AccountStore::normalizeEmail(c.input), c.normal);
    }
}
