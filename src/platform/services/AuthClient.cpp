/*
 * Signs a user in with email and password against an authorization service and keeps the session
 * across runs. Public calls queue jobs on a worker, which finds the service's endpoints through
 * discover(), sends requests with curl and settles the caller's task. The user, the refresh token
 * and the generation counter are shared between threads under the Impl mutex, while the endpoints
 * belong to the worker. signOut() bumps the generation, and signIn() and restore() compare it
 * before storing anything, so a request that was already under way cannot undo a sign-out.
 */
#include "platform/services/AuthClient.h"

#include <curl/curl.h>
#include <string.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/core/Runtime.h"
#include "platform/services/AuthClientAnswers.h"
#include "platform/services/ServiceUrl.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/SessionFile.h"

namespace sanctuary {

namespace {

constexpr const char* unreachableText = "The sign-in service cannot be reached. Check the connection and try again.";
constexpr const char* unreadableText = AuthClientAnswers::unreadableText;
constexpr const char* insecureText = "The sign-in service's address is not secure, so no password is sent to it.";
constexpr const char* noAccountDetailsText = "The sign-in service did not describe the account. Try again later.";

// `reached` means that a complete HTTP answer arrived, whatever its status: a 404 or 500 is still
// reached. Callers therefore check `status` as well, and `failure` is filled only when `reached`
// is false.
struct HttpReply {
    bool reached = false;
    int status = 0;
    std::string body;
    std::string failure;  // why nothing (usable) was reached
};

// The password and the form that carries it are overwritten once sent.
void wipe(std::string& text) {
    // A plain memset before clear() could be optimized away as a dead store; explicit_bzero is
    // not. The bytes are overwritten first because clear() resets the size.
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

struct Received {
    std::string body;
    bool tooLarge = false;
};

// Called by curl for each chunk of the body. Returning fewer bytes than were offered makes curl
// abort the transfer.
size_t receive(char* data, size_t size, size_t count, void* user) {
    auto& received = *static_cast<Received*>(user);
    size_t bytes = size * count;
    if (received.body.size() + bytes > AuthClientAnswers::maxAnswerBytes) {
        received.tooLarge = true;
        return 0;  // curl stops with a write error
    }
    received.body.append(data, bytes);
    return bytes;
}

// One request on the calling thread (the client's worker). `form` is a POST
// body, or nullptr for a GET. Answers are capped in size, the whole request in
// time, and redirects are never followed: a sign-in answer comes from where it was asked.
HttpReply request(const ServiceUrl& url, const std::string* form, const std::string& bearer,
                  const AuthClientOptions& options) {
    static std::once_flag initialized;
    // Each client has its own worker, so two first requests may coincide; the global setup must
    // run just once.
    std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.failure = "cannot start a request to " + url.origin;
        return reply;
    }
    Received received;
    // Zeroed so that an empty first character later means curl wrote no detail, and the general
    // text for the result code is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    std::string target = url.text();
    std::string authorization = bearer.empty() ? std::string() : "Authorization: Bearer " + bearer;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    if (!authorization.empty()) headers = curl_slist_append(headers, authorization.c_str());
    // No "Expect: 100-continue" round trip for these small bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which is unsuitable off the main thread of a
    // multithreaded program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.requestTimeout));
    // This limit relies on the length the server announces; receive() counts the bytes that really
    // arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(AuthClientAnswers::maxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "sanctuary-sign-in/1");
    // Plain http only ever goes to a loopback address: never through a proxy that may sit elsewhere.
    if (url.scheme == "http") curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (form) {
        // curl keeps this pointer without copying the data, so `form` must stay alive and
        // unchanged until the transfer ends. Setting it also makes the request a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
    }
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Must be read before the handle is cleaned up.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    wipe(authorization);
    // Tested before the general result, because an abort from receive() would otherwise be
    // reported as a mere write error.
    if (received.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        reply.failure = "an answer over " + std::to_string(AuthClientAnswers::maxAnswerBytes) + " bytes from " + url.origin;
        return reply;
    }
    if (result != CURLE_OK) {
        reply.failure = std::string(errorText[0] ? errorText : curl_easy_strerror(result)) + " at " + url.origin;
        return reply;
    }
    reply.reached = true;
    reply.status = static_cast<int>(status);
    reply.body = std::move(received.body);
    return reply;
}

HttpReply httpGet(const ServiceUrl& url, const std::string& bearer, const AuthClientOptions& options) {
    return request(url, nullptr, bearer, options);
}

// Takes the form by value so that it owns the string it wipes after sending.
HttpReply httpPostForm(const ServiceUrl& url, std::string form, const AuthClientOptions& options) {
    HttpReply reply = request(url, &form, {}, options);
    wipe(form);
    return reply;
}

// Percent-encodes one form value (RFC 3986 unreserved characters stay).
std::string formEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Character functions need a non-negative value, and the shift below must not carry a
        // sign.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            // "@" is 0x40 and becomes "%40"; a multi-byte UTF-8 character is escaped byte by byte.
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

// Joins the fields as name=value pairs with "&" between them. Only the values are encoded, so
// names must be plain literals that need no escaping. A username of "a@b" gives "username=a%40b".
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

using Endpoints = AuthClientAnswers::Endpoints;

// Where the service's authorization-server metadata is: the well-known path
// before the issuer's own path ("https://host/tenant" -> "https://host/.well-known/oauth-authorization-server/tenant").
std::optional<ServiceUrl> metadataUrl(const std::string& issuer) {
    auto url = ServiceUrl::parse(issuer);
    if (!url || url->path.find('?') != std::string::npos) return std::nullopt;
    // A path of just "/" becomes empty, so the well-known path gets no trailing slash.
    std::string path = trimSlash(url->path);
    url->path = std::string("/.well-known/oauth-authorization-server") + path;
    return url;
}

// What the service's metadata document says, or why it cannot be used.
struct Discovery {
    DependencyStatus status = DependencyStatus::Available;
    std::optional<Endpoints> endpoints;
    std::optional<ServiceError> error;
};

Discovery discover(const AuthClientOptions& options) {
    auto fail = [](DependencyStatus status, const char* message, std::string detail) {
        return Discovery{status, std::nullopt, ServiceError(message, std::move(detail))};
    };
    auto url = metadataUrl(options.serviceUrl);
    if (!url) return fail(DependencyStatus::InvalidServiceUrl, insecureText, "malformed address " + options.serviceUrl);
    // Checked before the first request, since the metadata decides where the password will be
    // sent.
    if (!url->mayCarrySecrets())
        return fail(DependencyStatus::InvalidServiceUrl, insecureText, "plain http to " + url->host);
    HttpReply reply = httpGet(*url, {}, options);
    if (!reply.reached) return fail(DependencyStatus::ServiceUnreachable, unreachableText, reply.failure);
    if (reply.status != 200)
        return fail(DependencyStatus::ServiceRefused, unreachableText,
                    "HTTP " + std::to_string(reply.status) + " from " + url->text());
    std::string problem;
    bool insecure = false;
    auto endpoints = AuthClientAnswers::endpoints(reply.body, options.serviceUrl, &problem, &insecure);
    if (!endpoints)
        return fail(DependencyStatus::InvalidDiscoveryDocument, insecure ? insecureText : unreadableText,
                    problem + " at " + url->text());
    Discovery discovery;
    discovery.endpoints = std::move(endpoints);
    return discovery;
}

// Guards the two variables below. `defaultStarted` refers to the current default client and is
// reset whenever that client is created or dropped.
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
        // A weak handle, so that a task someone keeps does not keep the client alive. The function
        // returns false when the client is gone or the worker refuses the job.
        std::weak_ptr<AuthClient> weak = owner.weak_from_this();
        return [weak](std::function<void()> run) {
            auto client = weak.lock();
            return client && client->impl_->worker.post(std::move(run));
        };
    }

    // Jobs hold a shared_ptr to the client, which keeps this reference valid while they run.
    AuthClient& owner;

    // Shared between callers' threads and the worker.
    mutable std::mutex mutex;
    // Null when nobody is signed in. It can be null while `refreshToken` is set: restore() stores
    // the new token before it has fetched the account.
    User user;
    std::string refreshToken;
    // Bumped by every sign-out: work begun before it must not sign anyone in.
    uint64_t generation = 0;
    std::atomic<bool> started{false};
    // Empty when no data directory is configured; the session then lives in memory only.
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
    // Returns a shared pointer to a constant user, so the caller's copy stays valid and unchanged
    // after a sign-out.
    return impl_->user;
}

// --- the process-wide client ---

Task<DependencyStatus> AuthClient::checkDependencies(Runtime& engine) {
    std::shared_ptr<AuthClient> client;
    {
        std::lock_guard lock(defaultMutex);
        // The first runtime's options stay in force until resetDefaultInstance(); later calls
        // reuse the client whatever runtime they pass.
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
    // Restoring the saved session begins when the client is first asked for, not when
    // checkDependencies() creates it. Before that creation the result is null.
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
        // Taken out under the lock but joined after it is released: a job still running may call
        // defaultInstance(), and joining with the lock held would then deadlock.
        client.swap(defaultClient);
        defaultStarted = false;
    }
    if (client) client->shutdownAndWait();
}

// --- requests ---

Task<DependencyStatus> AuthClient::checkService() {
    auto source = std::make_shared<TaskSource<DependencyStatus>>(impl_->poster());
    auto self = shared_from_this();
    // Capturing `self` keeps the client alive until the job is done. The task is settled on every
    // route: by the job, by the second callback if the job is dropped, or below if it is not
    // accepted.
    bool posted = impl_->worker.post(
        [self, source] {
            Discovery discovery = discover(self->options_);
            // Replaces the cached endpoints even on failure. A failed check leaves them empty, so
            // the next request runs discovery again.
            self->impl_->endpoints = discovery.endpoints;
            source->setResult(discovery.status);
        },
        [source] { source->setResult(DependencyStatus::Canceled); });
    if (!posted) source->setResult(DependencyStatus::Canceled);
    return source->task();
}

void AuthClient::start() {
    // The atomic exchange lets one call through, even when several threads call at once.
    if (impl_->started.exchange(true)) return;
    auto self = shared_from_this();
    impl_->worker.post([self] { self->impl_->restore(); });
}

Task<AuthClient::User> AuthClient::signInWithEmailAndPassword(const std::string& email, const std::string& password) {
    auto source = std::make_shared<TaskSource<User>>(impl_->poster());
    uint64_t generation = 0;
    {
        std::lock_guard lock(impl_->mutex);
        // Read at the time of the call, not when the job runs. If it is 0 here and signOut() makes
        // it 1 before the job starts, signIn() sees the difference and cancels.
        generation = impl_->generation;
    }
    // One copy of the password, wiped when the job is done with it (or dropped unrun).
    struct Secret {
        std::string text;
        ~Secret() { wipe(text); }
    };
    // Shared so that copying the job copies a pointer and not the password.
    auto secret = std::make_shared<Secret>(Secret{password});
    auto self = shared_from_this();
    bool posted = impl_->worker.post(
        [self, source, email, secret, generation] {
            self->impl_->signIn(*source, email, secret->text, generation);
            wipe(secret->text);
        },
        [source] { source->setCanceled(); });
    if (!posted) source->setCanceled();
    return source->task();
}

void AuthClient::signOut() {
    std::string token;
    bool hadUser = false;
    {
        std::lock_guard lock(impl_->mutex);
        // Bumped in the same locked section that clears the session, so the worker sees either the
        // old state entirely or the new one.
        ++impl_->generation;
        hadUser = impl_->user != nullptr;
        impl_->user.reset();
        // Must come before the token is cleared and the file removed. If restore() has not run
        // yet, the token exists only in the file.
        token = impl_->rememberedTokenLocked();
        impl_->refreshToken.clear();
        if (impl_->file) impl_->file->remove();
    }
    auto self = shared_from_this();
    // The local session is already gone at this point; only the event and the request to the
    // service are left to the worker.
    bool posted = impl_->worker.post([self, token, hadUser] {
        if (hadUser) self->impl_->raiseStateChanged();
        if (!token.empty()) self->impl_->revokeOnService(token);
    });
    // With the worker not accepting jobs, the event is raised on the calling thread and no
    // revocation is sent.
    if (!posted && hadUser) impl_->raiseStateChanged();
}

// --- on the worker ---

std::optional<ServiceError> AuthClient::Impl::ensureEndpoints() {
    if (endpoints) return std::nullopt;
    Discovery discovery = discover(owner.options_);
    endpoints = discovery.endpoints;
    return discovery.error;
}

// Needs a successful ensureEndpoints() first, because `endpoints` is dereferenced unchecked. An
// unreachable service, a status other than 200 and an unusable answer all give an empty result.
std::optional<AuthUser> AuthClient::Impl::fetchUser(const std::string& accessToken) {
    HttpReply reply = httpGet(endpoints->userInfo, accessToken, owner.options_);
    if (!reply.reached || reply.status != 200) return std::nullopt;
    return AuthClientAnswers::user(reply.body);
}

void AuthClient::Impl::revokeOnService(const std::string& token) {
    if (ensureEndpoints() || !endpoints->revocation) return;
    // Best effort: the token is already forgotten here, and expires on its own.
    httpPostForm(*endpoints->revocation, form({{"token", token}, {"token_type_hint", "refresh_token"}}), owner.options_);
}

void AuthClient::Impl::saveLocked() {
    // An empty token is never written, so a saved session is not replaced by a blank one.
    if (file && !refreshToken.empty()) file->write({owner.options_.serviceUrl, refreshToken});
}

std::string AuthClient::Impl::rememberedTokenLocked() const {
    // The token in memory wins; the file is consulted only when there is none, for example before
    // restore() has finished.
    if (!refreshToken.empty()) return refreshToken;
    if (!file) return {};
    auto remembered = file->read();
    // A token from another service is never sent to this one.
    if (!remembered || remembered->service != owner.options_.serviceUrl) return {};
    return remembered->refreshToken;
}

void AuthClient::Impl::signIn(TaskSource<User>& source, const std::string& email, const std::string& password,
                              uint64_t generation) {
    // Locks the mutex itself, so it must not be called with the mutex held.
    auto current = [&] {
        std::lock_guard lock(mutex);
        return generation == this->generation;
    };
    // Checked before any request, so a sign-in that was already cancelled does not send the
    // password.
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
        form({{"grant_type", "password"}, {"username", email}, {"password", password}, {"scope", "profile email"}}),
        owner.options_);
    if (!reply.reached) {
        source.setError(ServiceError(unreachableText, reply.failure));
        return;
    }
    if (reply.status != 200) {
        source.setError(AuthClientAnswers::error(reply.status, reply.body, endpoints->token.text()));
        return;
    }
    auto tokens = AuthClientAnswers::tokens(reply.body);
    if (!tokens) {
        source.setError(ServiceError(unreadableText, "no bearer token pair from " + endpoints->token.text()));
        return;
    }
    auto described = fetchUser(tokens->accessToken);
    if (!described) {
        // The service has opened a session that will not be used, so it is ended there. Nothing
        // has been stored yet, so a user who was signed in before stays signed in.
        revokeOnService(tokens->refreshToken);
        source.setError(ServiceError(noAccountDetailsText, "user info refused at " + endpoints->userInfo.text()));
        return;
    }
    auto signedIn = std::make_shared<const AuthUser>(*described);
    std::string previous;
    bool signedOutMeanwhile = false;
    {
        std::lock_guard lock(mutex);
        // Compared under the same lock that stores the session, leaving no gap for a sign-out in
        // between. If the job began with generation 3 and signOut() made it 4 during the requests,
        // nothing is stored.
        signedOutMeanwhile = generation != this->generation;
        if (!signedOutMeanwhile) {
            // Read before the next lines overwrite both places it can come from, the member and
            // the file.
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
    // Raised after the new user is stored, so a handler that calls currentUser() sees it, and with
    // the mutex released, since currentUser() locks it.
    raiseStateChanged();
    source.setResult(signedIn);
}

// Trades the saved refresh token for a new pair, stores the new token, then fetches the account.
// Every path ends by raising the state change, even when nobody was signed in, so listeners learn
// that the attempt is over.
void AuthClient::Impl::restore() {
    uint64_t generation = 0;
    std::optional<SessionFile::Contents> remembered;
    {
        std::lock_guard lock(mutex);
        generation = this->generation;
        // If a user is already set, a sign-in finished first and the file belongs to that session.
        if (!user && file) remembered = file->read();
    }
    // Takes no lock, unlike the check in signIn(); call it with the mutex held.
    auto stillCurrent = [&] { return generation == this->generation; };
    if (!remembered) {
        raiseStateChanged();
        return;
    }
    if (remembered->service != owner.options_.serviceUrl) {
        // Issued by another service: never sent to this one.
        std::lock_guard lock(mutex);
        // A non-empty token in memory means a newer session has been saved, and its file must
        // stay.
        if (stillCurrent() && refreshToken.empty()) file->remove();
    } else if (!ensureEndpoints()) {
        // Runs only when the endpoints are known; if discovery fails, the file is left alone.
        HttpReply reply = httpPostForm(endpoints->token,
                                       form({{"grant_type", "refresh_token"}, {"refresh_token", remembered->refreshToken}}),
                                       owner.options_);
        auto tokens = reply.reached && reply.status == 200 ? AuthClientAnswers::tokens(reply.body) : std::nullopt;
        // Only statuses 400 to 499 discard the saved session. A 503 or a timeout keeps it.
        if (reply.reached && reply.status >= 400 && reply.status < 500) {
            // The service no longer knows the session; an unreachable service
            // leaves the file for the next start.
            std::lock_guard lock(mutex);
            if (stillCurrent() && refreshToken.empty()) file->remove();
        } else if (tokens) {
            bool kept = false;
            {
                std::lock_guard lock(mutex);
                // The mutex was free during the request, so a sign-out may have happened since;
                // the new token is kept only if none did and no user is set.
                if (stillCurrent() && !user) {
                    // The old token is spent now: the new one must be on disk before anything else.
                    refreshToken = tokens->refreshToken;
                    saveLocked();
                    kept = true;
                }
            }
            if (!kept) {
                // The exchange succeeded but its session is no longer wanted, so the new token is
                // ended on the service.
                revokeOnService(tokens->refreshToken);
            } else if (auto described = fetchUser(tokens->accessToken)) {
                std::lock_guard lock(mutex);
                // Checked once more because fetchUser() ran unlocked. If the account could not be
                // fetched, the saved token remains and the next start can try again.
                if (stillCurrent() && !user) user = std::make_shared<const AuthUser>(*described);
            }
        }
    }
    raiseStateChanged();
}

}  // namespace sanctuary
