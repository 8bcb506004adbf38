#include "platform/services/AuthClient.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceUrl.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/SessionFile.h"

namespace sanctuary {

namespace {

using Json = nlohmann::json;

constexpr const char* unreachableText = "The sign-in service cannot be reached. Check the connection and try again.";
constexpr const char* unreadableText = "The sign-in service sent an answer that cannot be read.";
constexpr const char* insecureText = "The sign-in service's address is not secure, so no password is sent to it.";
constexpr const char* noAccountDetailsText = "The sign-in service did not describe the account. Try again later.";

struct HttpReply {
    bool reached = false;
    int status = 0;
    std::string body;
    std::string failure;  // why nothing was reached
};

void applyTimeouts(httplib::Client& client, const AuthClientOptions& options) {
    auto split = [](int ms) { return std::pair<time_t, time_t>(ms / 1000, (ms % 1000) * 1000); };
    auto [connectSeconds, connectMicros] = split(options.connectTimeout);
    auto [requestSeconds, requestMicros] = split(options.requestTimeout);
    client.set_connection_timeout(connectSeconds, connectMicros);
    client.set_read_timeout(requestSeconds, requestMicros);
    client.set_write_timeout(requestSeconds, requestMicros);
    client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif
}

HttpReply toReply(const httplib::Result& result, const ServiceUrl& url) {
    HttpReply reply;
    if (!result) {
        reply.failure = httplib::to_string(result.error()) + " at " + url.origin;
        return reply;
    }
    reply.reached = true;
    reply.status = result->status;
    reply.body = result->body;
    return reply;
}

HttpReply httpGet(const ServiceUrl& url, const std::string& bearer, const AuthClientOptions& options) {
    httplib::Client client(url.origin);
    applyTimeouts(client, options);
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    return toReply(client.Get(url.path, headers), url);
}

HttpReply httpPostForm(const ServiceUrl& url, const std::string& form, const AuthClientOptions& options) {
    httplib::Client client(url.origin);
    applyTimeouts(client, options);
    httplib::Headers headers{{"Accept", "application/json"}};
    return toReply(client.Post(url.path, headers, form, "application/x-www-form-urlencoded"), url);
}

// Percent-encodes one form value (RFC 3986 unreserved characters stay).
std::string formEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

std::string form(std::initializer_list<std::pair<const char*, std::string_view>> fields) {
    std::string out;
    for (auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += name;
        out.push_back('=');
        out += formEncode(value);
    }
    return out;
}

std::string trimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::optional<std::string> stringField(const Json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The texts of an OAuth error answer.
ServiceError errorFromAnswer(const HttpReply& reply, const ServiceUrl& url) {
    Json json = Json::parse(reply.body, nullptr, false);
    std::string where = "HTTP " + std::to_string(reply.status) + " from " + url.text();
    if (!json.is_object()) return ServiceError(unreadableText, where);
    std::string code = stringField(json, "error").value_or("");
    std::optional<std::string> description = stringField(json, "error_description");
    if (description && !description->empty()) return ServiceError(*description, code + ", " + where);
    if (code == "invalid_grant") return ServiceError("Wrong e-mail address or password.", code + ", " + where);
    if (code == "temporarily_unavailable" || reply.status == 429)
        return ServiceError("Too many failed sign-in attempts. Try again later.", code + ", " + where);
    if (code.empty()) return ServiceError(unreadableText, where);
    return ServiceError("The sign-in service refused the request (" + code + ").", code + ", " + where);
}

struct Tokens {
    std::string accessToken;
    std::string refreshToken;
};

std::optional<Tokens> parseTokens(const std::string& body) {
    Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto access = stringField(json, "access_token");
    auto refresh = stringField(json, "refresh_token");
    auto type = stringField(json, "token_type");
    if (!access || access->empty() || !refresh || refresh->empty() || !type) return std::nullopt;
    std::string lower;
    for (char c : *type) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower != "bearer") return std::nullopt;
    return Tokens{*access, *refresh};
}

std::optional<AuthUser> parseUser(const std::string& body) {
    Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    AuthUser user;
    user.userId = stringField(json, "sub");
    user.displayName = stringField(json, "name");
    user.email = stringField(json, "email");
    return user;
}

struct Endpoints {
    ServiceUrl token;
    ServiceUrl userInfo;
    std::optional<ServiceUrl> revocation;
};

// What the discovery document says, or why it cannot be used.
struct Discovery {
    DependencyStatus status = DependencyStatus::Available;
    std::optional<Endpoints> endpoints;
    std::optional<ServiceError> error;
};

Discovery discover(const AuthClientOptions& options) {
    auto fail = [](DependencyStatus status, const char* message, std::string detail) {
        return Discovery{status, std::nullopt, ServiceError(message, std::move(detail))};
    };
    auto url = ServiceUrl::parse(options.serviceUrl + "/.well-known/openid-configuration");
    if (!url) return fail(DependencyStatus::InvalidServiceUrl, insecureText, "malformed address " + options.serviceUrl);
    if (!url->mayCarrySecrets())
        return fail(DependencyStatus::InvalidServiceUrl, insecureText, "plain http to " + url->host);
    HttpReply reply = httpGet(*url, {}, options);
    if (!reply.reached) return fail(DependencyStatus::ServiceUnreachable, unreachableText, reply.failure);
    if (reply.status != 200)
        return fail(DependencyStatus::ServiceRefused, unreachableText,
                    "HTTP " + std::to_string(reply.status) + " from " + url->text());
    Json json = Json::parse(reply.body, nullptr, false);
    if (!json.is_object() || trimSlash(stringField(json, "issuer").value_or("")) != options.serviceUrl)
        return fail(DependencyStatus::InvalidDiscoveryDocument, unreadableText, "no matching issuer at " + url->text());
    auto token = ServiceUrl::parse(stringField(json, "token_endpoint").value_or(""));
    auto userInfo = ServiceUrl::parse(stringField(json, "userinfo_endpoint").value_or(""));
    auto revocation = ServiceUrl::parse(stringField(json, "revocation_endpoint").value_or(""));
    if (!token || !userInfo)
        return fail(DependencyStatus::InvalidDiscoveryDocument, unreadableText, "endpoints missing at " + url->text());
    // Endpoints that would carry secrets in the clear are as good as none.
    if (!token->mayCarrySecrets() || !userInfo->mayCarrySecrets())
        return fail(DependencyStatus::InvalidDiscoveryDocument, insecureText, "plain http endpoints at " + url->text());
    Discovery discovery;
    discovery.endpoints = Endpoints{*token, *userInfo, std::nullopt};
    if (revocation && revocation->mayCarrySecrets()) discovery.endpoints->revocation = revocation;
    return discovery;
}

std::mutex defaultMutex;
std::shared_ptr<AuthClient> defaultClient;
bool defaultStarted = false;

}  // namespace

struct AuthClient::Impl {
    explicit Impl(AuthClient& owner) : owner(owner) {}

    // Worker only: the endpoints, fetched when first needed.
    std::optional<ServiceError> ensureEndpoints();
    std::optional<AuthUser> fetchUser(const std::string& accessToken);
    void revokeOnService(const std::string& refreshToken);
    void raiseStateChanged() { owner.stateChanged_.raise(owner, AuthStateChangedArgs{}); }
    void signIn(TaskSource<User>& source, const std::string& email, const std::string& password, uint64_t generation);
    void restore();
    // Caller holds `mutex`.
    void saveLocked();
    std::string rememberedTokenLocked() const;

    // A continuation attached late goes to the worker while the client lives.
    std::function<bool(std::function<void()>)> poster() {
        std::weak_ptr<AuthClient> weak = owner.weak_from_this();
        return [weak](std::function<void()> run) {
            auto client = weak.lock();
            return client && client->impl_->worker.post(std::move(run));
        };
    }

    AuthClient& owner;

    // Shared between callers' threads and the worker.
    mutable std::mutex mutex;
    User user;
    std::string refreshToken;
    // Bumped by every sign-out: work begun before it must not sign anyone in.
    uint64_t generation = 0;
    std::atomic<bool> started{false};
    std::optional<SessionFile> file;

    // Worker only.
    std::optional<Endpoints> endpoints;

    // Last, so that it stops (and joins) before the members above go away.
    ServiceWorker worker;
};

AuthClientOptions AuthClientOptions::fromRuntime(Runtime& runtime) {
    AuthClientOptions options;
    options.serviceUrl = runtime.settings().get("authServiceUrl", options.serviceUrl);
    options.dataDirectory = runtime.application().persistentDataPath();
    return options;
}

std::shared_ptr<AuthClient> AuthClient::create(AuthClientOptions options) {
    return std::shared_ptr<AuthClient>(new AuthClient(std::move(options)));
}

AuthClient::AuthClient(AuthClientOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>(*this)) {
    options_.serviceUrl = trimSlash(options_.serviceUrl);
    if (!options_.dataDirectory.empty()) impl_->file.emplace(sessionFilePath());
}

AuthClient::~AuthClient() { impl_->worker.stop(); }

std::string AuthClient::sessionFilePath() const {
    if (options_.dataDirectory.empty()) return {};
    return options_.dataDirectory + "/auth/session.json";
}

void AuthClient::shutdown() { impl_->worker.stop(); }

void AuthClient::shutdownAndWait() { impl_->worker.join(); }

AuthClient::User AuthClient::currentUser() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->user;
}

// --- the process-wide client ---

Task<DependencyStatus> AuthClient::checkDependencies(Runtime& engine) {
    std::shared_ptr<AuthClient> client;
    {
        std::lock_guard lock(defaultMutex);
        if (!defaultClient) {
            defaultClient = create(AuthClientOptions::fromRuntime(engine));
            defaultStarted = false;
        }
        client = defaultClient;
    }
    return client->checkService();
}

std::shared_ptr<AuthClient> AuthClient::defaultInstance() {
    std::lock_guard lock(defaultMutex);
    if (defaultClient && !defaultStarted) {
        defaultStarted = true;
        defaultClient->start();
    }
    return defaultClient;
}

bool AuthClient::hasDefaultInstance() {
    std::lock_guard lock(defaultMutex);
    return defaultClient != nullptr;
}

void AuthClient::resetDefaultInstance() {
    std::shared_ptr<AuthClient> client;
    {
        std::lock_guard lock(defaultMutex);
        client.swap(defaultClient);
        defaultStarted = false;
    }
    if (client) client->shutdownAndWait();
}

// --- requests ---

Task<DependencyStatus> AuthClient::checkService() {
    auto source = std::make_shared<TaskSource<DependencyStatus>>(impl_->poster());
    auto self = shared_from_this();
    bool posted = impl_->worker.post(
        [self, source] {
            Discovery discovery = discover(self->options_);
            self->impl_->endpoints = discovery.endpoints;
            source->setResult(discovery.status);
        },
        [source] { source->setResult(DependencyStatus::Canceled); });
    if (!posted) source->setResult(DependencyStatus::Canceled);
    return source->task();
}

void AuthClient::start() {
    if (impl_->started.exchange(true)) return;
    auto self = shared_from_this();
    impl_->worker.post([self] { self->impl_->restore(); });
}

Task<AuthClient::User> AuthClient::signInWithEmailAndPassword(const std::string& email, const std::string& password) {
    auto source = std::make_shared<TaskSource<User>>(impl_->poster());
    uint64_t generation = 0;
    {
        std::lock_guard lock(impl_->mutex);
        generation = impl_->generation;
    }
    auto self = shared_from_this();
    bool posted = impl_->worker.post(
        [self, source, email, password, generation] { self->impl_->signIn(*source, email, password, generation); },
        [source] { source->setCanceled(); });
    if (!posted) source->setCanceled();
    return source->task();
}

void AuthClient::signOut() {
    std::string token;
    bool hadUser = false;
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->generation;
        hadUser = impl_->user != nullptr;
        impl_->user.reset();
        token = impl_->rememberedTokenLocked();
        impl_->refreshToken.clear();
        if (impl_->file) impl_->file->remove();
    }
    auto self = shared_from_this();
    bool posted = impl_->worker.post([self, token, hadUser] {
        if (hadUser) self->impl_->raiseStateChanged();
        if (!token.empty()) self->impl_->revokeOnService(token);
    });
    if (!posted && hadUser) impl_->raiseStateChanged();
}

// --- on the worker ---

std::optional<ServiceError> AuthClient::Impl::ensureEndpoints() {
    if (endpoints) return std::nullopt;
    Discovery discovery = discover(owner.options_);
    endpoints = discovery.endpoints;
    return discovery.error;
}

std::optional<AuthUser> AuthClient::Impl::fetchUser(const std::string& accessToken) {
    HttpReply reply = httpGet(endpoints->userInfo, accessToken, owner.options_);
    if (!reply.reached || reply.status != 200) return std::nullopt;
    return parseUser(reply.body);
}

void AuthClient::Impl::revokeOnService(const std::string& token) {
    if (ensureEndpoints() || !endpoints->revocation) return;
    // Best effort: the token is already forgotten here, and expires on its own.
    httpPostForm(*endpoints->revocation, form({{"token", token}, {"token_type_hint", "refresh_token"}}), owner.options_);
}

void AuthClient::Impl::saveLocked() {
    if (file && !refreshToken.empty()) file->write({owner.options_.serviceUrl, refreshToken});
}

std::string AuthClient::Impl::rememberedTokenLocked() const {
    if (!refreshToken.empty()) return refreshToken;
    if (!file) return {};
    auto remembered = file->read();
    // A token from another service is never sent to this one.
    if (!remembered || remembered->service != owner.options_.serviceUrl) return {};
    return remembered->refreshToken;
}

void AuthClient::Impl::signIn(TaskSource<User>& source, const std::string& email, const std::string& password,
                              uint64_t generation) {
    auto current = [&] {
        std::lock_guard lock(mutex);
        return generation == this->generation;
    };
    if (!current()) {
        source.setCanceled();
        return;
    }
    if (auto problem = ensureEndpoints()) {
        source.setError(*problem);
        return;
    }
    HttpReply reply = httpPostForm(
        endpoints->token,
        form({{"grant_type", "password"}, {"username", email}, {"password", password}, {"scope", "openid profile email"}}),
        owner.options_);
    if (!reply.reached) {
        source.setError(ServiceError(unreachableText, reply.failure));
        return;
    }
    if (reply.status != 200) {
        source.setError(errorFromAnswer(reply, endpoints->token));
        return;
    }
    auto tokens = parseTokens(reply.body);
    if (!tokens) {
        source.setError(ServiceError(unreadableText, "no bearer token pair from " + endpoints->token.text()));
        return;
    }
    auto described = fetchUser(tokens->accessToken);
    if (!described) {
        revokeOnService(tokens->refreshToken);
        source.setError(ServiceError(noAccountDetailsText, "user info refused at " + endpoints->userInfo.text()));
        return;
    }
    auto signedIn = std::make_shared<const AuthUser>(*described);
    std::string previous;
    bool signedOutMeanwhile = false;
    {
        std::lock_guard lock(mutex);
        signedOutMeanwhile = generation != this->generation;
        if (!signedOutMeanwhile) {
            previous = rememberedTokenLocked();
            refreshToken = tokens->refreshToken;
            user = signedIn;
            saveLocked();
        }
    }
    if (signedOutMeanwhile) {
        // Signed out while the request was on its way: the new session is not kept.
        revokeOnService(tokens->refreshToken);
        source.setCanceled();
        return;
    }
    // The session this sign-in replaces is ended on the service too.
    if (!previous.empty()) revokeOnService(previous);
    raiseStateChanged();
    source.setResult(signedIn);
}

void AuthClient::Impl::restore() {
    uint64_t generation = 0;
    std::optional<SessionFile::Contents> remembered;
    {
        std::lock_guard lock(mutex);
        generation = this->generation;
        if (!user && file) remembered = file->read();
    }
    auto stillCurrent = [&] { return generation == this->generation; };
    if (!remembered) {
        raiseStateChanged();
        return;
    }
    if (remembered->service != owner.options_.serviceUrl) {
        // Issued by another service: never sent to this one.
        std::lock_guard lock(mutex);
        if (stillCurrent() && refreshToken.empty()) file->remove();
    } else if (!ensureEndpoints()) {
        HttpReply reply = httpPostForm(endpoints->token,
                                       form({{"grant_type", "refresh_token"}, {"refresh_token", remembered->refreshToken}}),
                                       owner.options_);
        auto tokens = reply.reached && reply.status == 200 ? parseTokens(reply.body) : std::nullopt;
        if (reply.reached && reply.status >= 400 && reply.status < 500) {
            // The service no longer knows the session; an unreachable service
            // leaves the file for the next start.
            std::lock_guard lock(mutex);
            if (stillCurrent() && refreshToken.empty()) file->remove();
        } else if (tokens) {
            bool kept = false;
            {
                std::lock_guard lock(mutex);
                if (stillCurrent() && !user) {
                    // The old token is spent now: the new one must be on disk before anything else.
                    refreshToken = tokens->refreshToken;
                    saveLocked();
                    kept = true;
                }
            }
            if (!kept) {
                revokeOnService(tokens->refreshToken);
            } else if (auto described = fetchUser(tokens->accessToken)) {
                std::lock_guard lock(mutex);
                if (stillCurrent() && !user) user = std::make_shared<const AuthUser>(*described);
            }
        }
    }
    raiseStateChanged();
}

}  // namespace sanctuary
