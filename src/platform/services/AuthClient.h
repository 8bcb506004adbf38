#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/services/AuthUser.h"
#include "platform/services/DependencyStatus.h"
#include "platform/services/Task.h"

namespace sanctuary {

class Runtime;

// Where the sign-in client finds its service and keeps its one secret.
struct AuthClientOptions {
    // The service's issuer URL; its authorization-server metadata names the endpoints.
    std::string serviceUrl = "http://127.0.0.1:8765";
    // Folder for the session file; empty keeps nothing on the device.
    std::string dataDirectory;
    // Milliseconds, > 0: for the connection, and for each whole request
    // (connection, sending and the answer together). Answers over 64 KiB are refused.
    int connectTimeout = 5000;
    int requestTimeout = 15000;

    // The setting "authServiceUrl" (loopback by default) and the app's persistent data folder.
    static AuthClientOptions fromRuntime(Runtime& runtime);
};

// The (empty) arguments of the state-changed notification.
struct AuthStateChangedArgs {};

// E-mail and password sign-in against an OAuth 2.0 service: its
// authorization-server metadata, the password and refresh_token grants,
// revocation and user info. Secrets go only over https or to a literal
// loopback address; redirects are never followed.
// Only the refresh token is kept on the device, in "auth/session.json" of the
// data folder (mode 0600). Requests, task continuations and the state-changed
// notification all run on the client's own worker thread, never on the frame
// loop: handlers must not touch scene objects.
class AuthClient : public std::enable_shared_from_this<AuthClient> {
public:
    using User = std::shared_ptr<const AuthUser>;
    using StateChanged = Event<const AuthClient&, const AuthStateChangedArgs&>;

    // A client that has not started yet (see start()).
    static std::shared_ptr<AuthClient> create(AuthClientOptions options);
    // Cancels what is still queued and waits for the running request.
    ~AuthClient();
    AuthClient(const AuthClient&) = delete;
    AuthClient& operator=(const AuthClient&) = delete;

    // Makes the process-wide client from the engine's settings (once) and checks
    // that its service answers. Completes on the client's worker with Available
    // (0) or a failure kind.
    static Task<DependencyStatus> checkDependencies(Runtime& engine);
    // The process-wide client; empty before checkDependencies. The first call
    // starts it, so a handler subscribed right after, in the same continuation,
    // hears the remembered user.
    static std::shared_ptr<AuthClient> defaultInstance();
    // True from checkDependencies until resetDefaultInstance; does not start the client.
    static bool hasDefaultInstance();
    // Shuts the process-wide client down, waits for its running request and
    // callbacks to finish (so none outlives the engine it logs to) and forgets it.
    static void resetDefaultInstance();

    // Fetches the authorization-server metadata; completes with the status.
    Task<DependencyStatus> checkService();
    // Once: restores the remembered session on the worker (refreshing its token),
    // then raises stateChanged with the outcome, a user or none.
    void start();
    // Refuses new work and cancels what is queued; the running request finishes.
    void shutdown();
    // shutdown(), then waits for the running request and its callbacks.
    void shutdownAndWait();

    // Raised on the worker when the signed-in user may have changed.
    StateChanged& stateChanged() { return stateChanged_; }
    // The signed-in user, or empty. The same object until the user changes.
    User currentUser() const;

    // Signs in; completes with the user, faulted with an aggregate whose inner
    // errors carry the service's texts, or cancelled (signed out or shut down
    // meanwhile). A success raises stateChanged before the task completes.
    Task<User> signInWithEmailAndPassword(const std::string& email, const std::string& password);
    // Forgets the user and the session file at once; the notification and the
    // token's revocation on the service follow on the worker.
    void signOut();

    const AuthClientOptions& options() const { return options_; }
    // The session file's path; empty without a data folder.
    std::string sessionFilePath() const;

private:
    struct Impl;
    explicit AuthClient(AuthClientOptions options);

    AuthClientOptions options_;
    StateChanged stateChanged_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sanctuary
