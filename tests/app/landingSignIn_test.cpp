#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LandingFixture.h"
#include "app/LandingUI.h"
#include "app/Manager.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/DeepLinkReceiver.h"
#include "platform/services/ServiceError.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/RunningAuthService.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

constexpr const char* adaPassword = "correct horse";

// The shipped landing scene against a real sign-in service on loopback.
class LandingSignIn : public LandingTest {
protected:
    LandingSignIn() {
        service.addAccount("ada@example.org", adaPassword, "Ada Lovelace");
        w.engine().settings().set("authServiceUrl", service.url());
        useShippedScenes();
    }
    // The client goes before the service it talks to.
    ~LandingSignIn() override { forgetProcessState(); }

    // Loads the landing scene and waits until the client has reported its first state.
    Scene* startLanding(World& world) {
        Scene* landing = world.engine().scenes().loadScene(0);
        EXPECT_NE(landing, nullptr);
        EXPECT_TRUE(waitUntil([&] { return world.log().contains("AUTH STATE CHANGE"); }));
        EXPECT_TRUE(Manager::auth.load());
        return landing;
    }
    Scene* startLanding() { return startLanding(w); }

    // Sets aside the creation's hand-off request, so the form stays up while the test uses it.
    static void keepTheFormUp() { Manager::triggerGo = false; }

    // Types into the form and presses the sign-in button, as a user does.
    static void signInThroughTheForm(Scene& landing, const std::string& email, const std::string& password) {
        landing.findPath("Canvas/Form/Email")->getComponent<InputField>()->setText(email);
        landing.findPath("Canvas/Form/Password")->getComponent<InputField>()->setText(password);
        ASSERT_TRUE(landing.findPath("Canvas/Form/SignInButton")->getComponent<Button>()->click());
    }

    Manager& manager(Scene& landing) { return *landing.findPath("GameManager")->getComponent<Manager>(); }
    const std::string& shownError(Scene& landing) { return landing.findPath("Canvas/Form/ErrorText")->getComponent<Text>()->text; }
    std::string adaId() { return service.account("ada@example.org")->subject; }
    bool logged(const std::string& line) {
        return waitUntil([&] { return w.log().contains(line); });
    }
    void expectNoSecretInTheLog() {
        for (const std::string& line : w.log().texts()) {
            EXPECT_EQ(line.find(adaPassword), std::string::npos) << line;
            EXPECT_EQ(line.find("wrong horse"), std::string::npos) << line;
            EXPECT_EQ(line.find("refresh_token"), std::string::npos) << line;
        }
    }

    RunningAuthService service;
};

TEST_F(LandingSignIn, AKnownUserSignsInAndIsHandedOver) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    EXPECT_TRUE(w.log().contains("Sign-in client ready"));
    EXPECT_TRUE(w.log().contains("no user, do login"));
    keepTheFormUp();

    // A link that opens the app is only logged, exactly as received.
    DeepLinkReceiver::instance().receive("sanctuary://open?zone=2&dot=Altar");
    EXPECT_TRUE(w.log().contains("Received dynamic link sanctuary://open?zone=2&dot=Altar"));

    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    LandingUI* ui = landing->findPath("Canvas")->getComponent<LandingUI>();
    EXPECT_TRUE(ui->busy());
    // The state change hands off; the sign-in's own continuation only reports.
    ASSERT_TRUE(logged("User signed in successfully: Ada Lovelace (" + adaId() + ")"));
    EXPECT_TRUE(w.log().contains("Signed in " + adaId()));
    EXPECT_TRUE(w.log().contains("LOAD SCENE ASYNC"));
    EXPECT_TRUE(Manager::triggerGo);
    EXPECT_TRUE(ui->busy());
    Manager& m = manager(*landing);
    ASSERT_TRUE(m.user());
    EXPECT_EQ(m.user()->userId, adaId());
    EXPECT_EQ(m.displayName(), "Ada Lovelace");
    EXPECT_EQ(m.emailAddress(), "ada@example.org");

    // The same user reported again asks for the hand-off again.
    Manager::triggerGo = false;
    m.AuthStateChanged(*Manager::auth.load(), AuthStateChangedArgs{});
    EXPECT_TRUE(w.log().contains("already signed in"));
    EXPECT_EQ(w.log().count("LOAD SCENE ASYNC"), 2);
    EXPECT_TRUE(Manager::triggerGo);

    // Frame 1 shows the loading screen and lowers busy; frame 2 starts the load.
    w.step();
    EXPECT_TRUE(landing->findPath("Canvas/LoadingScreen")->activeSelf());
    EXPECT_FALSE(ui->busy());
    w.step(2);
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 1);
    expectNoSecretInTheLog();
}

TEST_F(LandingSignIn, FailedSignInsShowTheServicesTexts) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    keepTheFormUp();
    Entity* modal = landing->findPath("Canvas/WaitingModal");

    // Busy is lowered once per finished attempt.
    const int before = w.log().count("Busy changed: False");
    auto attemptsEnded = [&](int attempts) {
        return waitUntil([&] { return w.log().count("Busy changed: False") == before + attempts; });
    };
    signInThroughTheForm(*landing, "ada@example.org", "wrong horse");
    ASSERT_TRUE(attemptsEnded(1));
    w.step();
    EXPECT_EQ(shownError(*landing), auth::AuthService::wrongCredentialsText);
    EXPECT_FALSE(modal->activeSelf());
    EXPECT_FALSE(manager(*landing).user());

    // Five failures for this address; the sixth attempt is refused even with the right password.
    for (int attempts = 2; attempts <= 5; ++attempts) {
        signInThroughTheForm(*landing, "ada@example.org", "wrong horse");
        ASSERT_TRUE(attemptsEnded(attempts));
    }
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(attemptsEnded(6));
    w.step();
    EXPECT_EQ(shownError(*landing), auth::AuthService::throttledText(15 * 60));
    EXPECT_EQ(w.engine().scenes().activeScene()->name(), "landing");
    expectNoSecretInTheLog();
}

TEST_F(LandingSignIn, LogOutInTheLandingSceneSignsOutAndStays) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(logged("LOAD SCENE ASYNC"));
    keepTheFormUp();

    landing->findPath("Canvas")->getComponent<LandingUI>()->Logout();
    EXPECT_FALSE(Manager::auth.load()->currentUser());
    ASSERT_TRUE(logged("Signed out " + adaId()));
    // The handler logs the sign-out before it forgets the user, on the client's thread.
    EXPECT_TRUE(waitUntil([&] { return !manager(*landing).user(); }));
    EXPECT_EQ(manager(*landing).displayName(), "");
    w.step(3);
    EXPECT_EQ(w.engine().scenes().activeScene(), landing);
    EXPECT_FALSE(Manager::triggerGo);
}

TEST_F(LandingSignIn, LogOutFromTheMainSceneReturnsToTheLandingSceneWithoutASecondStartUp) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(logged("LOAD SCENE ASYNC"));
    w.step(3);
    Scene* main = w.engine().scenes().activeScene();
    ASSERT_EQ(main->buildIndex(), 1);
    std::shared_ptr<AuthClient> client = Manager::auth.load();
    ASSERT_EQ(client->stateChanged().handlerCount(), 2u);

    ASSERT_TRUE(main->findPath("UI/Menu/LogOutButton")->getComponent<Button>()->click());
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 0);
    EXPECT_FALSE(client->currentUser());
    // The handler bound by the first landing scene hears the sign-out.
    ASSERT_TRUE(logged("Signed out " + adaId()));
    EXPECT_EQ(w.log().count("awake False"), 2);
    EXPECT_EQ(client->stateChanged().handlerCount(), 2u);
    EXPECT_EQ(Manager::auth.load(), client);
    EXPECT_EQ(w.log().count("Sign-in client ready"), 1);

    // The landing scene does not wait for a sign-in.
    w.step(3);
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 1);
}

TEST_F(LandingSignIn, ARestartRemembersTheSignedInUser) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(logged("User signed in successfully: Ada Lovelace (" + adaId() + ")"));

    // A new process on the same data folder.
    forgetProcessState();
    EngineOptions options;
    options.dataDirectory = w.dataDir().string();
    World again(1.0f / 32.0f, options);
    again.engine().settings().set("authServiceUrl", service.url());
    ASSERT_TRUE(again.engine().scenes().loadBuildList());
    Scene* second = startLanding(again);
    ASSERT_NE(second, nullptr);
    // Remembered, the user counts as a sign-in and hands off again.
    ASSERT_TRUE(waitUntil([&] { return again.log().contains("LOAD SCENE ASYNC"); }));
    EXPECT_TRUE(again.log().contains("Signed in " + adaId()));
    EXPECT_EQ(manager(*second).displayName(), "Ada Lovelace");
    forgetProcessState();
}

// Sign-in callbacks and event raises from other threads while the frame loop runs:
// run under the thread sanitizer, this shows the hand-over uses only the atomics.
TEST_F(LandingSignIn, CallbacksOnOtherThreadsMeetTheFrameLoopOnlyThroughAtomics) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    keepTheFormUp();

    // Other threads raise the events while forms come and go on the main thread.
    constexpr int raises = 3000;
    std::atomic<int> running{2};
    std::vector<std::thread> raisers;
    raisers.emplace_back([&] {
        for (int i = 0; i < raises; ++i) Manager::onBusyChange.raise(i % 2 == 0);
        --running;
    });
    raisers.emplace_back([&] {
        ServiceError a = ServiceError::aggregate({ServiceError("A")});
        ServiceError b = ServiceError::aggregate({ServiceError("B"), ServiceError::aggregate({ServiceError("C")})});
        for (int i = 0; i < raises; ++i) Manager::onError.raise(i % 3 == 2 ? nullptr : (i % 2 ? &a : &b));
        --running;
    });
    for (int round = 0; round < 10 || running > 0; ++round) {
        Entity& extra = w.entity("ExtraForm");
        auto& ui = extra.addComponent<LandingUI>();
        ui.errorText = &w.entity("Text", &extra).addComponent<Text>();
        w.step();
        w.engine().destroy(extra);
        w.step();
    }
    for (auto& t : raisers) t.join();
    // The last values raised reach the form.
    LandingUI* form = landing->findPath("Canvas")->getComponent<LandingUI>();
    EXPECT_FALSE(form->busy());
    EXPECT_EQ(*form->error(), "");
    keepTheFormUp();
    w.step();
    EXPECT_FALSE(landing->findPath("Canvas/WaitingModal")->activeSelf());

    // The real thing: the sign-in's state change raises the hand-off on the client's
    // thread while the frame loop polls it.
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(waitUntil([&] {
        w.step();
        return w.engine().scenes().activeScene()->buildIndex() == 1;
    }));
    EXPECT_TRUE(w.log().contains("LOAD SCENE ASYNC"));
}

}  // namespace

namespace {

using LandingShutdown = LandingSignIn;

TEST_F(LandingShutdown, AnAppEndingDuringTheClientsStartUpReportsNoFailure) {
    // The client is shut down right after the landing scene asked for it, as when
    // the app ends at once: whether its check was still queued, running or done,
    // the end is no error.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NE(w.engine().scenes().loadScene(0), nullptr);
        forgetProcessState();
    }
    for (const std::string& line : w.log().texts()) EXPECT_EQ(line.find("Could not resolve"), std::string::npos) << line;
    EXPECT_EQ(w.log().count(LogLevel::Error), 0);
}

}  // namespace
