#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/AuthUser.h"
#include "platform/services/ServiceError.h"
#include "platform/services/ServiceUrl.h"

namespace sanctuary {

// Reads the sign-in service's answers for the sign-in client. Every function
// takes any bytes at all and returns a value or nothing; none throws.
class AuthClientAnswers {
public:
    // The largest answer the client reads; anything longer is no answer of a sign-in service.
    static constexpr size_t maxAnswerBytes = 64 * 1024;

    struct Tokens {
        std::string accessToken;
        std::string refreshToken;
    };
    // A token answer with a bearer access token and a refresh token.
    static std::optional<Tokens> tokens(std::string_view body);
    // A user-info answer ("sub", "name", "email", each optional text).
    static std::optional<AuthUser> user(std::string_view body);

    struct Endpoints {
        ServiceUrl token;
        ServiceUrl userInfo;
        std::optional<ServiceUrl> revocation;
    };
    // The endpoints of an authorization-server metadata document whose issuer
    // is `issuer` (compared without trailing '/'). Nothing, with the reason in
    // `problem`, when the document does not name them or names ones that would
    // carry secrets in the clear (`insecure` is set then).
    static std::optional<Endpoints> endpoints(std::string_view body, const std::string& issuer, std::string* problem,
                                              bool* insecure = nullptr);

    // The user's text for an error answer with `status`: the service's
    // error_description, or a text of the client's for its error code.
    static ServiceError error(int status, std::string_view body, const std::string& where);

    // The client's own texts.
    static constexpr const char* unreadableText = "The sign-in service sent an answer that cannot be read.";
};

}  // namespace sanctuary
