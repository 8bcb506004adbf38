#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/services/AuthClient.h"

namespace sanctuary {

class DeepLinkReceiver;
class Runtime;
class Entity;
class InputField;
class Log;
class ServiceError;
struct LinkReceivedArgs;

// The landing scene's sign-in and hand-off. When created it raises `triggerGo`,
// so the loading screen shows on the first frame and the main scene (build
// index 1) starts loading on the second, signed in or not. The first Manager of
// the run also starts the sign-in client; it follows the client's user and
// raises `triggerGo` again when a user is (or becomes) signed in.
//
// Threads: the dependency-check continuation, the sign-in continuation and the
// state-change notification come on the client's worker thread. There they only
// note what they were told and post the rest to the runtime's main-thread queue
// (Runtime::mainThreadQueue), so the logging, the events, `triggerGo`, `auth`
// and the user all run and change on the main thread, at the frame's
// posted-work point. A handle to the queue outlives the runtime: what the client
// reports after the run has ended is dropped. Nothing posted holds the
// component, which may be gone by then.
class Manager : public Behaviour {
    SANCTUARY_COMPONENT(Manager)
public:
    // What the state-change handler last saw of the client's user.
    struct SignedIn {
        AuthClient::User user;     // empty when signed out
        std::string displayName;   // empty text where the account has none
        std::string emailAddress;  // likewise
    };

    // --- class-wide state, main thread only ---
    // It lives for one run of the app (one runtime): the first change made for a
    // new run starts from the values of a fresh process and unbinds the handlers
    // that the previous run bound to the client and the deep-link receiver; a
    // query for a run that has changed nothing yet reads those fresh values.

    // The hand-off request: raised at creation and by goApp, lowered by the
    // frame loop when it starts the main-scene load.
    static bool triggerGo(const Runtime& runtime);
    static void setTriggerGo(const Runtime& runtime, bool raised);
    // The sign-in client; empty until its dependency check has succeeded.
    static std::shared_ptr<AuthClient> auth(const Runtime& runtime);
    // True once the client's start-up has been requested in this run: a second
    // landing scene of the run starts no second client.
    static bool clientStarted(const Runtime& runtime);

    // The three events are raised on the main thread only.
    // true when the hand-off begins (the loading screen shows), false at log-out.
    static inline Event<bool> onLoginChange;
    // true when a sign-in step starts waiting on the client, false when it ends.
    static inline Event<bool> onBusyChange;
    // The aggregate error of a failed sign-in, or nullptr to clear the shown error.
    // The error lives only for the call.
    static inline Event<const ServiceError*> onError;

    // The shown text when a sign-in is asked for before the client is ready.
    static constexpr const char* clientNotReadyText =
        "Sign-in is not available yet. Check the connection and try again in a moment.";

    // --- per instance (scene editor) ---

    // The sign-in form's fields.
    Ref<InputField> email;
    Ref<InputField> password;
    // The landing scene's loading screen, shown just before the hand-off.
    Ref<Entity> LoadingScreen;

    // The user as last seen by this instance's state-change handler (empty when
    // signed out or when this instance did not start the client).
    AuthClient::User user() const;
    std::string displayName() const;
    std::string emailAddress() const;

    // Bound to the sign-in button: signs in with the texts of `email` and
    // `password`. The password is never logged. Before the client is ready the
    // request is not sent and the form shows clientNotReadyText.
    void submit();
    // Requests the hand-off when a user is signed in; logs "NOT LOGGED IN" otherwise.
    void goApp();
    // Signs out and, outside the landing scene, loads it (build index 0) at once.
    static void logOut(Runtime& runtime);
    // Opens the setting "homePageLink" with the system's link handler.
    static void goHome(Runtime& runtime);
    // The client's state-changed notification, handled on the main thread (the
    // handler bound to the client posts it here): follows the user and calls
    // goApp for a signed-in one.
    void AuthStateChanged(const AuthClient& sender, const AuthStateChangedArgs& args);
    // The deep-link receiver's notification: logs the link.
    void OnDynamicLink(const DeepLinkReceiver& sender, const LinkReceivedArgs& args);
    // Loads build index 1 in single mode, waiting a frame at a time until it is done.
    Routine LoadMainSceneAsync();

    Manager();
    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onUpdate() override;

    // The state that the client's callbacks share with the instance that bound them;
    // it outlives the component (the handler stays bound after the landing scene is gone).
    struct Binding;

private:
    void startClient();
    Binding& binding();

    std::shared_ptr<Binding> binding_;
    bool loadStarted_ = false;
    bool warnedNoLoadingScreen_ = false;
};

}  // namespace sanctuary
