/*
 * Turns the raw bytes of a service answer into tokens, a user, endpoints or an error text. Each
 * reader first passes the body through parseObject, so oversized, malformed and non-object bodies
 * all look alike to it: a null Json. Fields are then read with stringField, which treats a missing
 * field and one of another type the same. No state is kept between calls.
 */
#include "platform/services/AuthClientAnswers.h"

#include <nlohmann/json.hpp>

namespace sanctuary {

namespace {

using Json = nlohmann::json;

// The size is checked before parsing, so an overlong body costs no parsing work: 65536 bytes are
// still read, 65537 are not. With exceptions switched off, the parser marks bad input as
// discarded, which is not an object and so becomes null too.
Json parseObject(std::string_view body) {
    if (body.size() > AuthClientAnswers::maxAnswerBytes) return Json();
    Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    return json.is_object() ? json : Json();
}

std::optional<std::string> stringField(const Json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string trimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::optional<AuthClientAnswers::Tokens> AuthClientAnswers::tokens(std::string_view body) {
    Json json = parseObject(body);
    if (!json.is_object()) return std::nullopt;
    auto access = stringField(json, "access_token");
    auto refresh = stringField(json, "refresh_token");
    auto type = stringField(json, "token_type");
    if (!access || access->empty() || !refresh || refresh->empty() || !type) return std::nullopt;
    // The type is compared without regard to case, so "Bearer" and "BEARER" both pass. Only A to Z
    // are mapped, which keeps the result independent of the locale.
    std::string lower;
    for (char c : *type) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower != "bearer") return std::nullopt;
    return Tokens{*access, *refresh};
}

// Any JSON object gives a user, even {}, whose three values are then all absent; only a body that
// is no object gives nothing.
std::optional<AuthUser> AuthClientAnswers::user(std::string_view body) {
    Json json = parseObject(body);
    if (!json.is_object()) return std::nullopt;
    AuthUser user;
    user.userId = stringField(json, "sub");
    user.displayName = stringField(json, "name");
    user.email = stringField(json, "email");
    return user;
}

std::optional<AuthClientAnswers::Endpoints> AuthClientAnswers::endpoints(std::string_view body,
                                                                         const std::string& issuer,
                                                                         std::string* problem, bool* insecure) {
    // Fills whichever outputs the caller passed. On success neither is written, so they keep the
    // values they had before the call.
    auto fail = [&](const char* why, bool notSecure) {
        if (problem) *problem = why;
        if (insecure) *insecure = notSecure;
        return std::nullopt;
    };
    Json json = parseObject(body);
    if (!json.is_object() || trimSlash(stringField(json, "issuer").value_or("")) != trimSlash(issuer))
        return fail("no matching issuer", false);
    auto token = ServiceUrl::parse(stringField(json, "token_endpoint").value_or(""));
    auto userInfo = ServiceUrl::parse(stringField(json, "userinfo_endpoint").value_or(""));
    auto revocation = ServiceUrl::parse(stringField(json, "revocation_endpoint").value_or(""));
    if (!token || !userInfo) return fail("endpoints missing", false);
    // Endpoints that would carry secrets in the clear are as good as none.
    if (!token->mayCarrySecrets() || !userInfo->mayCarrySecrets()) return fail("plain http endpoints", true);
    // Revocation is optional: if it is missing, malformed or may not carry secrets, it is left
    // empty and the other endpoints still stand.
    Endpoints out{*token, *userInfo, std::nullopt};
    if (revocation && revocation->mayCarrySecrets()) out.revocation = revocation;
    return out;
}

// The first match wins: the service's description, then status 429, then the error code. Status
// 400 with only the code "invalid_grant" gives the wrong-password text and a detail starting
// "invalid_grant, HTTP 400 from ".
ServiceError AuthClientAnswers::error(int status, std::string_view body, const std::string& where) {
    Json json = parseObject(body);
    std::string detail = "HTTP " + std::to_string(status) + " from " + where;
    if (!json.is_object()) return ServiceError(unreadableText, detail);
    std::string code = stringField(json, "error").value_or("");
    std::optional<std::string> description = stringField(json, "error_description");
    if (!code.empty()) detail = code + ", " + detail;
    if (description && !description->empty()) return ServiceError(*description, detail);
    if (status == 429) return ServiceError("Too many failed sign-in attempts. Try again later.", detail);
    if (code == "invalid_grant") return ServiceError("Wrong e-mail address or password.", detail);
    if (code.empty()) return ServiceError(unreadableText, detail);
    return ServiceError("The sign-in service refused the request (" + code + ").", detail);
}

}  // namespace sanctuary
