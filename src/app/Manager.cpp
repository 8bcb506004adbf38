#include "app/Manager.h"

#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/DeepLinkReceiver.h"
#include "platform/services/DependencyStatus.h"
#include "platform/services/ServiceError.h"
#include "platform/ui/InputField.h"

namespace sanctuary {

struct Manager::Binding {
    // The run's queue: the only thing the client's thread touches.
    std::shared_ptr<MainThreadQueue> queue;
    // Used only by posted work, which runs inside the runtime's own frame.
    Runtime* runtime = nullptr;
    // Main thread only.
    SignedIn signedIn;
};

namespace {

constexpr int mainSceneIndex = 1;
constexpr int landingSceneIndex = 0;

// The class-wide state of one run of the app. Main thread only.
struct RunState {
    uint64_t run = 0;
    bool clientStarted = false;
    bool triggerGo = false;
    std::shared_ptr<AuthClient> auth;
    // The handlers bound to `auth` and to the deep-link receiver.
    EventToken stateChanged;
    EventToken dynamicLink;
};

RunState& storedState() {
    static RunState state;
    return state;
}

// The state of `runtime`'s run, started afresh when the run is new.
RunState& runState(const Runtime& runtime) {
    RunState& state = storedState();
    const uint64_t run = runtime.runNumber();
    if (state.run != run) {
        // A new run starts as a fresh process would; what the last run bound hears nothing more.
        if (state.auth) state.auth->stateChanged().unsubscribe(state.stateChanged);
        DeepLinkReceiver::instance().unsubscribe(state.dynamicLink);
        state = RunState{};
        state.run = run;
    }
    return state;
}

// The state of `runtime`'s run for reading: a query for a run that has not
// started its state changes nothing (another run's state stays).
const RunState& readRunState(const Runtime& runtime) {
    static const RunState fresh;
    const RunState& state = storedState();
    return state.run == runtime.runNumber() ? state : fresh;
}

std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(std::string()); }

std::string userId(const AuthClient::User& user) { return user ? orEmpty(user->userId) : std::string(); }

// Runs `work` on the binding's main thread at the frame's posted-work point;
// dropped when the run has ended. Safe from any thread.
bool onMainThread(const std::shared_ptr<Manager::Binding>& binding, std::function<void(Manager::Binding&)> work) {
    return binding->queue->post([binding, work = std::move(work)] { work(*binding); });
}

void requestHandOff(Manager::Binding& binding) {
    Log& log = binding.runtime->log();
    if (!binding.signedIn.user) {
        log.info("NOT LOGGED IN");
        return;
    }
    log.info("LOAD SCENE ASYNC");
    runState(*binding.runtime).triggerGo = true;
}

// The client's state-changed notification with the user it reported (main thread).
void stateChanged(Manager::Binding& binding, const AuthClient::User& current) {
    Log& log = binding.runtime->log();
    log.info("AUTH STATE CHANGE");
    Manager::SignedIn& known = binding.signedIn;

    if (current == known.user) {
        if (current) {
            log.info("already signed in");
            log.info("{0}", userId(current));
            requestHandOff(binding);
        } else {
            log.info("no user, do login");
        }
        return;
    }

    const bool signedOut = !current;
    if (signedOut && known.user) log.info("Signed out {0}", userId(known.user));
    known.user = current;
    // A signed-out state keeps nothing of the previous account.
    known.displayName = signedOut ? std::string() : orEmpty(current->displayName);
    known.emailAddress = signedOut ? std::string() : orEmpty(current->email);
    if (!signedOut) {
        log.info("Signed in {0}", userId(current));
        requestHandOff(binding);
    }
}

void dynamicLink(Log& log, const std::string& url) { log.info("Received dynamic link {0}", url); }

// Bound to the client on its worker: notes the user the notification found and
// hands the rest to the main thread (a later change posts its own report).
AuthClient::StateChanged::Handler forwardStateChanges(std::shared_ptr<Manager::Binding> binding) {
    return [binding](const AuthClient& sender, const AuthStateChangedArgs&) {
        AuthClient::User current = sender.currentUser();
        onMainThread(binding, [current](Manager::Binding& b) { stateChanged(b, current); });
    };
}

// The end of the client's start-up, on the main thread: `client` is the started
// client when the check found the service, `changed` its state-change handler.
void clientChecked(Manager::Binding& binding, DependencyStatus status, const std::shared_ptr<AuthClient>& client,
                   EventToken changed) {
    Runtime& runtime = *binding.runtime;
    Log& log = runtime.log();
    if (status == DependencyStatus::Canceled || (status == DependencyStatus::Available && !client)) {
        // The client was shut down before or while its check ran: the app is
        // ending (or a test forgets the client), which is no failure to report.
        log.info("Sign-in client start-up cancelled");
    } else if (!client) {
        log.error("Could not resolve all sign-in dependencies: {0}", toString(status));
    } else {
        RunState& state = runState(runtime);
        std::shared_ptr<MainThreadQueue> queue = binding.queue;
        Log* runLog = &log;
        // Links may come from any thread (and kept ones come at once, here): each is posted.
        state.dynamicLink = DeepLinkReceiver::instance().subscribe(
            [queue, runLog](const DeepLinkReceiver&, const LinkReceivedArgs& args) {
                queue->post([runLog, url = args.url] { dynamicLink(*runLog, url); });
            });
        state.auth = client;
        state.stateChanged = changed;
        log.info("Sign-in client ready");
    }
    Manager::onBusyChange.raise(false);
}

// The one continuation of every sign-in, on the client's thread: it posts the
// outcome. It holds no reference to the component, which may be gone by the
// time the outcome runs.
std::function<void(const Task<AuthClient::User>&)> signInContinuation(std::shared_ptr<Manager::Binding> binding) {
    return [binding](const Task<AuthClient::User>& task) {
        if (task.isCanceled()) {
            onMainThread(binding, [](Manager::Binding& b) {
                b.runtime->log().info("Sign-in was cancelled.");
                Manager::onBusyChange.raise(false);
            });
            return;
        }
        if (task.isFaulted()) {
            onMainThread(binding, [error = task.error()](Manager::Binding& b) {
                Log& log = b.runtime->log();
                log.error("{0}", error.fullDescription());
                Manager::onBusyChange.raise(false);
                Manager::onError.raise(&error);
                log.error("Sign-in failed: {0}", error.fullDescription());
            });
            return;
        }
        // The hand-off follows from the state-changed notification for the new
        // user (posted before this); busy stays raised until the frame loop
        // shows the loading screen.
        onMainThread(binding, [user = task.result()](Manager::Binding& b) {
            b.runtime->log().info("User signed in successfully: {0} ({1})",
                                  user ? orEmpty(user->displayName) : std::string(), userId(user));
        });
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

Manager::Binding& Manager::binding() {
    if (!binding_->runtime) {
        binding_->runtime = &runtime();
        binding_->queue = runtime().mainThreadQueue();
    }
    return *binding_;
}

AuthClient::User Manager::user() const { return binding_->signedIn.user; }
std::string Manager::displayName() const { return binding_->signedIn.displayName; }
std::string Manager::emailAddress() const { return binding_->signedIn.emailAddress; }

bool Manager::triggerGo(const Runtime& runtime) { return readRunState(runtime).triggerGo; }
void Manager::setTriggerGo(const Runtime& runtime, bool raised) { runState(runtime).triggerGo = raised; }
std::shared_ptr<AuthClient> Manager::auth(const Runtime& runtime) { return readRunState(runtime).auth; }
bool Manager::clientStarted(const Runtime& runtime) { return readRunState(runtime).clientStarted; }

void Manager::onCreate() {
    binding();
    RunState& state = runState(runtime());
    runtime().log().info("awake {0}", state.triggerGo);
    state.triggerGo = true;
    if (!state.clientStarted) {
        state.clientStarted = true;
        startClient();
    }
}

void Manager::startClient() {
    onBusyChange.raise(true);
    std::shared_ptr<Binding> shared = binding_;
    AuthClient::checkDependencies(runtime()).continueWith([shared](const Task<DependencyStatus>& check) {
        DependencyStatus status = check.isSucceeded() ? check.result() : DependencyStatus::Canceled;
        std::shared_ptr<AuthClient> client;
        EventToken changed;
        if (status == DependencyStatus::Available) {
            // The first call starts the client, whose first report (the
            // remembered user) comes on this worker after this continuation: the
            // handler is bound here so that it hears it. It only forwards.
            client = AuthClient::defaultInstance();
            if (client) changed = client->stateChanged().subscribe(forwardStateChanges(shared));
        }
        bool posted = onMainThread(shared, [status, client, changed](Binding& b) {
            clientChecked(b, status, client, changed);
        });
        if (!posted && client) client->stateChanged().unsubscribe(changed);
    });
}

void Manager::onUpdate() {
    RunState& state = runState(runtime());
    if (!state.triggerGo) return;
    Log& log = runtime().log();
    log.info("Update - triggerGO is true so prepare to load scene");
    Entity* screen = LoadingScreen.get();
    if (!screen && !warnedNoLoadingScreen_) {
        warnedNoLoadingScreen_ = true;
        log.warning("Manager on \"{0}\": no loading screen; the main scene loads without it", entity().name());
    }
    // Without a loading screen there is nothing to show first.
    if (!screen || screen->activeSelf()) {
        state.triggerGo = false;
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

    std::shared_ptr<AuthClient> client = auth(runtime());
    if (!client) {
        log.warning("Sign-in not sent: the sign-in client is not ready");
        ServiceError notReady = ServiceError::aggregate({ServiceError(clientNotReadyText)});
        onError.raise(&notReady);
        return;
    }
    onError.raise(nullptr);
    onBusyChange.raise(true);
    binding();
    client->signInWithEmailAndPassword(emailText, passwordText).continueWith(signInContinuation(binding_));
}

void Manager::goApp() { requestHandOff(binding()); }

void Manager::logOut(Runtime& engine) {
    onBusyChange.raise(false);
    onLoginChange.raise(false);
    std::shared_ptr<AuthClient> client = auth(engine);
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
    stateChanged(binding(), sender.currentUser());
}

void Manager::OnDynamicLink(const DeepLinkReceiver&, const LinkReceivedArgs& args) {
    dynamicLink(runtime().log(), args.url);
}

}  // namespace sanctuary
