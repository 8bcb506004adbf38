#include "app/Manager.h"

#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/DeepLinkReceiver.h"
#include "platform/services/DependencyStatus.h"
#include "platform/services/ServiceError.h"
#include "platform/ui/InputField.h"

namespace sanctuary {

struct Manager::Binding {
    // The engine's log; the engine outlives the client's callbacks.
    Log* log = nullptr;
    AtomicSharedPtr<const SignedIn> signedIn{std::make_shared<const SignedIn>()};
};

namespace {

constexpr int mainSceneIndex = 1;
constexpr int landingSceneIndex = 0;

std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(std::string()); }

std::string userId(const AuthClient::User& user) { return user ? orEmpty(user->userId) : std::string(); }

void requestHandOff(Manager::Binding& binding, Log& log) {
    if (!binding.signedIn.load()->user) {
        log.info("NOT LOGGED IN");
        return;
    }
    log.info("LOAD SCENE ASYNC");
    Manager::triggerGo.store(true);
}

// The client's state-changed notification, on the client's thread.
void stateChanged(Manager::Binding& binding, const AuthClient& client) {
    Log& log = *binding.log;
    log.info("AUTH STATE CHANGE");
    AuthClient::User current = client.currentUser();
    std::shared_ptr<const Manager::SignedIn> known = binding.signedIn.load();

    if (current == known->user) {
        if (current) {
            log.info("already signed in");
            log.info("{0}", userId(current));
            requestHandOff(binding, log);
        } else {
            log.info("no user, do login");
        }
        return;
    }

    const bool signedOut = !current;
    if (signedOut && known->user) log.info("Signed out {0}", userId(known->user));
    auto next = std::make_shared<Manager::SignedIn>();
    next->user = current;
    // A signed-out state keeps nothing of the previous account.
    if (!signedOut) {
        next->displayName = orEmpty(current->displayName);
        next->emailAddress = orEmpty(current->email);
    }
    binding.signedIn.store(std::move(next));
    if (!signedOut) {
        log.info("Signed in {0}", userId(current));
        requestHandOff(binding, log);
    }
}

void dynamicLink(Log& log, const LinkReceivedArgs& args) { log.info("Received dynamic link {0}", args.url); }

// The one continuation of every sign-in, on the client's thread. It holds no
// reference to the component, which may be gone by the time it runs.
std::function<void(const Task<AuthClient::User>&)> signInContinuation(Log* log) {
    return [log](const Task<AuthClient::User>& task) {
        if (task.isCanceled()) {
            log->info("Sign-in was cancelled.");
            Manager::onBusyChange.raise(false);
            return;
        }
        if (task.isFaulted()) {
            const ServiceError& error = task.error();
            log->error("{0}", error.fullDescription());
            Manager::onBusyChange.raise(false);
            Manager::onError.raise(&error);
            log->error("Sign-in failed: {0}", error.fullDescription());
            return;
        }
        // The hand-off follows from the state-changed notification for the new
        // user; busy stays raised until the frame loop shows the loading screen.
        const AuthClient::User& user = task.result();
        log->info("User signed in successfully: {0} ({1})", user ? orEmpty(user->displayName) : std::string(),
                  userId(user));
    };
}

}  // namespace

Manager::Manager() : binding_(std::make_shared<Binding>()) {}

void Manager::describe(Fields& f) {
    f.field("email", email);
    f.field("password", password);
    f.field("LoadingScreen", LoadingScreen);
}

void Manager::operations(Operations& o) {
    o.add("submit", this, &Manager::submit);
    o.add("goApp", this, &Manager::goApp);
    o.add("logOut", [this] { logOut(runtime()); });
    o.add("goHome", [this] { goHome(runtime()); });
}

AuthClient::User Manager::user() const { return binding_->signedIn.load()->user; }
std::string Manager::displayName() const { return binding_->signedIn.load()->displayName; }
std::string Manager::emailAddress() const { return binding_->signedIn.load()->emailAddress; }

bool Manager::clientStarted(const Runtime& runtime) { return clientStartedIn_ == runtime.runNumber(); }

void Manager::onCreate() {
    binding_->log = &runtime().log();
    runtime().log().info("awake {0}", triggerGo.load());
    triggerGo.store(true);
    if (clientStartedIn_.exchange(runtime().runNumber()) != runtime().runNumber()) startClient();
}

void Manager::startClient() {
    onBusyChange.raise(true);
    std::shared_ptr<Binding> binding = binding_;
    AuthClient::checkDependencies(runtime()).continueWith([binding](const Task<DependencyStatus>& check) {
        Log& log = *binding->log;
        DependencyStatus status = check.isSucceeded() ? check.result() : DependencyStatus::Canceled;
        std::shared_ptr<AuthClient> client;
        if (status == DependencyStatus::Available) client = AuthClient::defaultInstance();
        if (status == DependencyStatus::Canceled || (status == DependencyStatus::Available && !client)) {
            // The client was shut down before or while its check ran: the app is
            // ending (or a test forgets the client), which is no failure to report.
            log.info("Sign-in client start-up cancelled");
        } else if (!client) {
            log.error("Could not resolve all sign-in dependencies: {0}", toString(status));
        } else {
            EventToken link = DeepLinkReceiver::instance().subscribe(
                [binding](const DeepLinkReceiver&, const LinkReceivedArgs& args) { dynamicLink(*binding->log, args); });
            dynamicLinkToken_.store(link.id);
            auth.store(client);
            EventToken changed = client->stateChanged().subscribe(
                [binding](const AuthClient& sender, const AuthStateChangedArgs&) { stateChanged(*binding, sender); });
            stateChangedToken_.store(changed.id);
            log.info("Sign-in client ready");
        }
        onBusyChange.raise(false);
    });
}

void Manager::onUpdate() {
    if (!triggerGo.load()) return;
    Log& log = runtime().log();
    log.info("Update - triggerGO is true so prepare to load scene");
    Entity* screen = LoadingScreen.get();
    if (!screen && !warnedNoLoadingScreen_) {
        warnedNoLoadingScreen_ = true;
        log.warning("Manager on \"{0}\": no loading screen; the main scene loads without it", entity().name());
    }
    // Without a loading screen there is nothing to show first.
    if (!screen || screen->activeSelf()) {
        triggerGo.store(false);
        // A hand-off requested again while the main scene loads needs no second load.
        if (loadStarted_) return;
        loadStarted_ = true;
        log.info("loading sceneAsync");
        startRoutine(LoadMainSceneAsync());
        return;
    }
    // Shown now, loaded on the next frame, after the loading screen was drawn once.
    screen->setActive(true);
    onLoginChange.raise(true);
    onBusyChange.raise(false);
}

Routine Manager::LoadMainSceneAsync() {
    auto load = runtime().service<SceneManager>().loadSceneAsync(mainSceneIndex, LoadSceneMode::Single);
    while (!load->isDone()) co_await nextFrame();
}

void Manager::submit() {
    Log& log = runtime().log();
    const std::string emailText = email ? email->text : std::string();
    const std::string passwordText = password ? password->text : std::string();
    log.info("Sign-in requested for \"{0}\"", emailText);

    std::shared_ptr<AuthClient> client = auth.load();
    if (!client) {
        log.warning("Sign-in not sent: the sign-in client is not ready");
        ServiceError notReady = ServiceError::aggregate({ServiceError(clientNotReadyText)});
        onError.raise(&notReady);
        return;
    }
    onError.raise(nullptr);
    onBusyChange.raise(true);
    client->signInWithEmailAndPassword(emailText, passwordText).continueWith(signInContinuation(&log));
}

void Manager::goApp() { requestHandOff(*binding_, runtime().log()); }

void Manager::logOut(Runtime& engine) {
    onBusyChange.raise(false);
    onLoginChange.raise(false);
    std::shared_ptr<AuthClient> client = auth.load();
    if (!client) {
        engine.log().warning("Auth obj is null!");
        return;
    }
    client->signOut();
    SceneManager& scenes = engine.service<SceneManager>();
    Scene* active = scenes.activeScene();
    if (!active || active->buildIndex() != landingSceneIndex) scenes.loadScene(landingSceneIndex, LoadSceneMode::Single);
}

void Manager::goHome(Runtime& engine) {
    std::string link = engine.settings().get("homePageLink");
    if (link.empty()) {
        engine.log().warning("The setting \"homePageLink\" is not set");
        return;
    }
    engine.application().openURL(link);
}

void Manager::AuthStateChanged(const AuthClient& sender, const AuthStateChangedArgs&) {
    if (!binding_->log) binding_->log = &runtime().log();
    stateChanged(*binding_, sender);
}

void Manager::OnDynamicLink(const DeepLinkReceiver&, const LinkReceivedArgs& args) { dynamicLink(runtime().log(), args); }

void Manager::resetProcessStateForTests() {
    uint64_t changed = stateChangedToken_.exchange(0);
    if (std::shared_ptr<AuthClient> client = auth.load()) client->stateChanged().unsubscribe(EventToken{changed});
    DeepLinkReceiver::instance().unsubscribe(EventToken{dynamicLinkToken_.exchange(0)});
    auth.store(nullptr);
    clientStartedIn_ = 0;
    triggerGo.store(false);
    onLoginChange.clear();
    onBusyChange.clear();
    onError.clear();
}

}  // namespace sanctuary
