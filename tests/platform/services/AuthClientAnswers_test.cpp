/*
 * Checks how service addresses are parsed and how a sign-in service's JSON answers become
 * endpoints, tokens, users and error texts. The input is literal text and nothing goes over the
 * network, so a row in a table can be added or changed without any setup. Input that is refused
 * comes back as an empty optional, while a failed request is turned into a message for the player.
 * The address rules come first because the endpoint checks lean on the same distinction: plain
 * http is accepted for a loopback address but not for a host name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/AuthClientAnswers.h"
#include "platform/services/ServiceUrl.h"

using namespace sanctuary;

TEST(ServiceUrl, LoopbackIsDecidedOnTheAddressNotTheText) {
    struct Case {
        std::string url;
        bool parses;
        bool loopback;
        // The expected host is the normalised form: no brackets around IPv6, lower-case names, and
        // short or hexadecimal IPv4 written out, so 127.1 becomes 127.0.0.1. It is compared only
        // for rows that parse.
        std::string host;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8765", true, true, "127.0.0.1"},
        {"http://127.9.8.7/", true, true, "127.9.8.7"},
        {"http://[::1]:8765/x", true, true, "::1"},
        {"http://[::ffff:127.0.0.1]/", true, true, "::ffff:127.0.0.1"},
        // Spelled otherwise, the same loopback address as libcurl will connect to.
        {"http://127.1/", true, true, "127.0.0.1"},
        {"http://0x7f000001/", true, true, "127.0.0.1"},
        // Not an address at all: a name that goes to the resolver.
        {"http://127.0.0.300/", true, false, "127.0.0.300"},
        {"http://127.0.0.1.attacker.example/", true, false, "127.0.0.1.attacker.example"},
        {"http://localhost:8765/", true, false, "localhost"},
        {"http://[::2]/", true, false, "::2"},
        {"http://128.0.0.1/", true, false, "128.0.0.1"},
        {"HTTPS://Sanctuary.Example/", true, false, "sanctuary.example"},
        {"http://user:pw@127.0.0.1/", false, false, ""},
        {"ftp://127.0.0.1/", false, false, ""},
        {"127.0.0.1:8765", false, false, ""},
        {"http://127.0.0.1 /", false, false, ""},
        {"http://127.0.0.1:99999/", false, false, ""},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto url = ServiceUrl::parse(c.url);
        // ASSERT ends the whole test on a mismatch, so past this line the optional is filled
        // exactly when the row says so, and the continue skips only rows refused as expected.
        ASSERT_EQ(url.has_value(), c.parses);
        if (!url) continue;
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->isLoopback(), c.loopback);
        EXPECT_EQ(url->mayCarrySecrets(), c.loopback || url->scheme == "https");
    }
    // The origin keeps the IPv6 brackets that host drops. The path keeps its query, and the
    // fragment is gone from both.
    auto full = ServiceUrl::parse("http://[::1]:8765/oauth/token?a=b#frag");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->origin, "http://[::1]:8765");
    EXPECT_EQ(full->path, "/oauth/token?a=b");
}

TEST(AuthClientAnswers, EndpointsComeOnlyFromTheIssuersOwnSecureDocument) {
    const std::string issuer = "http://127.0.0.1:8765";
    // The two texts are pasted in without JSON escaping, so they must not contain quotes or
    // backslashes.
    auto document = [](const std::string& issuerText, const std::string& token) {
        return R"({"issuer":")" + issuerText + R"(","token_endpoint":")" + token +
               R"(","userinfo_endpoint":"http://127.0.0.1:8765/oauth/userinfo"})";
    };
    struct Case {
        const char* name;
        std::string body;
        bool usable;
        // Set apart from usable because it separates a document refused for a clear-text endpoint
        // from one that is refused for its issuer, shape or size.
        bool insecure;
    };
    // A trailing slash on the issuer makes no difference, but another port does. The oversized row
    // is a valid document followed by spaces, which JSON allows, so only its length can be the
    // reason for the refusal.
    const std::vector<Case> cases = {
        {"own document", document(issuer, issuer + "/oauth/token"), true, false},
        {"issuer with a slash", document(issuer + "/", issuer + "/oauth/token"), true, false},
        {"another issuer", document("http://127.0.0.1:9999", issuer + "/oauth/token"), false, false},
        {"token endpoint elsewhere in the clear", document(issuer, "http://127.0.0.300/oauth/token"), false, true},
        {"token endpoint by name in the clear", document(issuer, "http://localhost:8765/oauth/token"), false, true},
        {"token endpoint over https", document(issuer, "https://sanctuary.example/oauth/token"), true, false},
        {"no endpoints", R"({"issuer":"http://127.0.0.1:8765"})", false, false},
        {"issuer not text", R"({"issuer":7})", false, false},
        {"not an object", R"(["issuer"])", false, false},
        {"not JSON", "<html>", false, false},
        {"too large", document(issuer, issuer + "/oauth/token") + std::string(AuthClientAnswers::maxAnswerBytes, ' '),
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        // Starts as false for each row, so a true value left by an earlier row cannot pass for
        // this one's.
        bool insecure = false;
        auto endpoints = AuthClientAnswers::endpoints(c.body, issuer, &problem, &insecure);
        EXPECT_EQ(endpoints.has_value(), c.usable);
        EXPECT_EQ(insecure, c.insecure);
        // Each refusal must come with a reason; nothing is asked of the text after a success.
        if (!c.usable) {
            EXPECT_FALSE(problem.empty());
        }
    }
}

TEST(AuthClientAnswers, TokensUserAndErrorsFromAnyBytes) {
    struct TokenCase {
        std::string body;
        bool usable;
    };
    // Both tokens must be present as text, the access token must not be empty, and the token type
    // is matched without regard to case. The number 1e400 is beyond the range of a double and
    // spoils the whole answer although it sits in an unrelated field. The run of 100 open brackets
    // checks that deep, unfinished nesting is refused in the ordinary way.
    const std::vector<TokenCase> tokens = {
        {R"({"access_token":"a","refresh_token":"r","token_type":"Bearer"})", true},
        {R"({"access_token":"a","refresh_token":"r","token_type":"bearer"})", true},
        {R"({"access_token":"a","refresh_token":"r","token_type":"mac"})", false},
        {R"({"access_token":"a","token_type":"Bearer"})", false},
        {R"({"access_token":"","refresh_token":"r","token_type":"Bearer"})", false},
        {R"({"access_token":1,"refresh_token":"r","token_type":"Bearer"})", false},
        {R"({"access_token":"a","refresh_token":"r","token_type":"Bearer","x":1e400})", false},
        {std::string(100, '['), false},
        {"", false},
    };
    for (const TokenCase& c : tokens) EXPECT_EQ(AuthClientAnswers::tokens(c.body).has_value(), c.usable) << c.body;

    // A name of the wrong type is dropped and the user is still accepted, so callers must expect
    // displayName to be empty.
    auto user = AuthClientAnswers::user(R"({"sub":"s1","name":7,"email":"ada@example.org"})");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, "s1");
    EXPECT_FALSE(user->displayName);
    EXPECT_EQ(user->email, "ada@example.org");
    // Valid JSON that is not an object gives no user.
    EXPECT_FALSE(AuthClientAnswers::user("null"));

    struct ErrorCase {
        int status;
        std::string body;
        std::string message;
    };
    // A non-empty description from the service wins. Without one, status 429 gives the throttling
    // text even though the code is invalid_grant, the same code with 400 gives the password text,
    // and another code is shown in brackets. An answer with no readable code or description falls
    // back to the fixed text.
    const std::vector<ErrorCase> errors = {
        {400, R"({"error":"invalid_grant","error_description":"Wrong e-mail address or password."})",
         "Wrong e-mail address or password."},
        {400, R"({"error":"invalid_grant"})", "Wrong e-mail address or password."},
        {429, R"({"error":"invalid_grant","error_description":""})", "Too many failed sign-in attempts. Try again later."},
        {400, R"({"error":"invalid_scope"})", "The sign-in service refused the request (invalid_scope)."},
        {502, "<html>bad gateway</html>", AuthClientAnswers::unreadableText},
        {401, R"({"error_description":7})", AuthClientAnswers::unreadableText},
    };
    for (const ErrorCase& c : errors)
        EXPECT_EQ(AuthClientAnswers::error(c.status, c.body, "http://127.0.0.1/oauth/token").message(), c.message)
            << c.body;
}
