#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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
    ~LandingSignIn() override { forgetTheClient(); }

    // Loads the landing scene, keeps its form up and runs frames until the client
    // has reported its first state.
    Scene* startLanding(World& world) {
        Scene* landing = world.engine().scenes().loadScene(0);
        EXPECT_NE(landing, nullptr);
        keepTheFormUp(world);
        EXPECT_TRUE(test::stepUntil(world, [&] { return world.log().contains("AUTH STATE CHANGE"); }));
        EXPECT_TRUE(Manager::auth(world.engine()));
        return landing;
    }
    Scene* startLanding() { return startLanding(w); }

    // Sets aside the pending hand-off request, so the form stays up while the test uses it.
    static void keepTheFormUp(World& world) { Manager::setTriggerGo(world.engine(), false); }
    void keepTheFormUp() { keepTheFormUp(w); }

    // Types into the form and presses the sign-in button, as a user does.
    static void signInThroughTheForm(Scene& landing, const std::string& email, const std::string& password) {
        landing.findPath("Canvas/Form/Email")->getComponent<InputField>()->setText(email);
        landing.findPath("Canvas/Form/Password")->getComponent<InputField>()->setText(password);
        ASSERT_TRUE(landing.findPath("Canvas/Form/SignInButton")->getComponent<Button>()->click());
    }

    Manager& manager(Scene& landing) { return *landing.findPath("GameManager")->getComponent<Manager>(); }
    const std::string& shownError(Scene& landing) { return landing.findPath("Canvas/Form/ErrorText")->getComponent<Text>()->text; }
    std::string adaId() { return service.account("ada@example.org")->subject; }
    // Runs frames that carry the client's reports until `line` is logged.
    bool logged(const std::string& line) {
        return stepUntil([&] { return w.log().contains(line); });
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

    // A link that opens the app is only logged, exactly as received, in the next frame.
    DeepLinkReceiver::instance().receive("sanctuary://open?zone=2&dot=Altar");
    EXPECT_FALSE(w.log().containsFragment("Received dynamic link"));
    w.step();
    EXPECT_TRUE(w.log().contains("Received dynamic link sanctuary://open?zone=2&dot=Altar"));

    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    LandingUI* ui = landing->findPath("Canvas")->getComponent<LandingUI>();
    Entity* loadingScreen = landing->findPath("Canvas/LoadingScreen");
    EXPECT_TRUE(ui->busy());
    // The state change hands off: the frame it arrives in shows the loading screen
    // and lowers busy; the load waits for the next frame.
    ASSERT_TRUE(logged("LOAD SCENE ASYNC"));
    EXPECT_TRUE(w.log().contains("Signed in " + adaId()));
    EXPECT_TRUE(loadingScreen->activeSelf());
    EXPECT_FALSE(ui->busy());
    Manager& m = manager(*landing);
    ASSERT_TRUE(m.user());
    EXPECT_EQ(m.user()->userId, adaId());
    EXPECT_EQ(m.displayName(), "Ada Lovelace");
    EXPECT_EQ(m.emailAddress(), "ada@example.org");
    // The sign-in's own continuation only reports, after the state change.
    ASSERT_TRUE(logged("User signed in successfully: Ada Lovelace (" + adaId() + ")"));
    EXPECT_EQ(w.log().count("LOAD SCENE ASYNC"), 1);

    // The same user reported again asks for the hand-off again.
    keepTheFormUp();
    m.AuthStateChanged(*Manager::auth(w.engine()), AuthStateChangedArgs{});
    EXPECT_TRUE(w.log().contains("already signed in"));
    EXPECT_EQ(w.log().count("LOAD SCENE ASYNC"), 2);
    EXPECT_TRUE(Manager::triggerGo(w.engine()));

    // With the loading screen up, the next frame starts the load: one load only.
    w.step(2);
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 1);
    EXPECT_EQ(w.log().count("loading sceneAsync"), 1);
    expectNoSecretInTheLog();
}

TEST_F(LandingSignIn, FailedSignInsShowTheServicesTexts) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    LandingUI* ui = landing->findPath("Canvas")->getComponent<LandingUI>();
    Entity* modal = landing->findPath("Canvas/WaitingModal");

    // The failure is posted by the client's worker; nothing of it shows before
    // a frame runs it, and the frame that runs it shows all of it.
    signInThroughTheForm(*landing, "ada@example.org", "wrong horse");
    ASSERT_TRUE(workPosted(w));
    EXPECT_TRUE(ui->busy());
    EXPECT_EQ(ui->error(), "");
    EXPECT_FALSE(w.log().containsFragment("Sign-in failed"));
    w.step();
    EXPECT_TRUE(w.log().containsFragment("Sign-in failed"));
    EXPECT_FALSE(ui->busy());
    EXPECT_FALSE(modal->activeSelf());
    EXPECT_EQ(shownError(*landing), auth::AuthService::wrongCredentialsText);
    EXPECT_FALSE(manager(*landing).user());

    // Busy is lowered once per finished attempt.
    const int before = w.log().count("Busy changed: False");
    auto attemptsEnded = [&](int attempts) {
        return stepUntil([&] { return w.log().count("Busy changed: False") == before + attempts; });
    };
    // Five failures for this address; the sixth attempt is refused even with the right password.
    for (int attempts = 1; attempts <= 4; ++attempts) {
        signInThroughTheForm(*landing, "ada@example.org", "wrong horse");
        ASSERT_TRUE(attemptsEnded(attempts));
    }
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(attemptsEnded(5));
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
    EXPECT_FALSE(Manager::auth(w.engine())->currentUser());
    // The handler logs the sign-out and forgets the user in the frame that carries the report.
    ASSERT_TRUE(logged("Signed out " + adaId()));
    EXPECT_FALSE(manager(*landing).user());
    EXPECT_EQ(manager(*landing).displayName(), "");
    w.step(3);
    EXPECT_EQ(w.engine().scenes().activeScene(), landing);
    EXPECT_FALSE(Manager::triggerGo(w.engine()));
}

TEST_F(LandingSignIn, LogOutFromTheMainSceneReturnsToTheLandingSceneWithoutASecondStartUp) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(logged("LOAD SCENE ASYNC"));
    w.step(3);
    Scene* main = w.engine().scenes().activeScene();
    ASSERT_EQ(main->buildIndex(), 1);
    std::shared_ptr<AuthClient> client = Manager::auth(w.engine());
    ASSERT_EQ(client->stateChanged().handlerCount(), 2u);

    ASSERT_TRUE(main->findPath("UI/Menu/LogOutButton")->getComponent<Button>()->click());
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 0);
    EXPECT_FALSE(client->currentUser());
    // The handler bound by the first landing scene hears the sign-out.
    ASSERT_TRUE(logged("Signed out " + adaId()));
    EXPECT_EQ(w.log().count("awake False"), 2);
    EXPECT_EQ(client->stateChanged().handlerCount(), 2u);
    EXPECT_EQ(Manager::auth(w.engine()), client);
    EXPECT_EQ(w.log().count("Sign-in client ready"), 1);

    // The landing scene does not wait for a sign-in.
    w.step(3);
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 1);
}

TEST_F(LandingSignIn, ReportsThatComeAfterTheLandingSceneIsGoneTouchNoComponent) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    // The landing scene goes, its components freed, before any report has run.
    ASSERT_NE(w.engine().scenes().loadScene(2), nullptr);
    w.engine().flushDestroyed();

    // The reports still run, on the state the handlers share, not on the freed
    // components (the address sanitizer build would catch a touch).
    ASSERT_TRUE(logged("User signed in successfully: Ada Lovelace (" + adaId() + ")"));
    EXPECT_TRUE(w.log().contains("Signed in " + adaId()));
    EXPECT_TRUE(w.log().contains("LOAD SCENE ASYNC"));
    EXPECT_EQ(w.engine().scenes().activeScene()->buildIndex(), 2);
    EXPECT_EQ(w.log().count(LogLevel::Error), 0);
}

TEST_F(LandingSignIn, ARestartRemembersTheSignedInUser) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    ASSERT_TRUE(logged("User signed in successfully: Ada Lovelace (" + adaId() + ")"));

    // A new process on the same data folder.
    forgetTheClient();
    EngineOptions options;
    options.dataDirectory = w.dataDir().string();
    World again(1.0f / 32.0f, options);
    again.engine().settings().set("authServiceUrl", service.url());
    ASSERT_TRUE(again.engine().scenes().loadBuildList());
    Scene* second = startLanding(again);
    ASSERT_NE(second, nullptr);
    // Remembered, the user counts as a sign-in and hands off again.
    EXPECT_TRUE(again.log().contains("LOAD SCENE ASYNC"));
    EXPECT_TRUE(again.log().contains("Signed in " + adaId()));
    EXPECT_EQ(manager(*second).displayName(), "Ada Lovelace");
    forgetTheClient();
}

// The client's worker reports while the frame loop runs and forms come and go:
// run under the thread sanitizer, this shows that the reports meet the frame
// only through the main-thread queue.
TEST_F(LandingSignIn, TheClientsReportsMeetTheFrameLoopOnlyThroughTheQueue) {
    Scene* landing = startLanding();
    ASSERT_NE(landing, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto framesWithFormsUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Entity& extra = w.entity("ExtraForm");
            auto& form = extra.addComponent<LandingUI>();
            form.errorText = &w.entity("Text", &extra).addComponent<Text>();
            w.step();
            w.engine().destroy(extra);
            w.step();
        }
        return true;
    };
    for (int attempts = 1; attempts <= 3; ++attempts) {
        signInThroughTheForm(*landing, "ada@example.org", "wrong horse");
        // Each failure logs two errors: its full description and the lead-in line.
        ASSERT_TRUE(framesWithFormsUntil([&] { return w.log().count(LogLevel::Error) == 2 * attempts; }));
    }
    EXPECT_EQ(shownError(*landing), auth::AuthService::wrongCredentialsText);

    // The real thing: the sign-in's state change hands off while frames run.
    signInThroughTheForm(*landing, "ada@example.org", adaPassword);
    auto frameUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            w.step();
        }
        return true;
    };
    ASSERT_TRUE(frameUntil([&] { return w.engine().scenes().activeScene()->buildIndex() == 1; }));
    EXPECT_TRUE(w.log().contains("LOAD SCENE ASYNC"));
}

}  // namespace

namespace {

using LandingShutdown = LandingSignIn;

TEST_F(LandingShutdown, AnAppEndingDuringTheClientsStartUpReportsNoFailure) {
    // The client is shut down right after the landing scene asked for it, as when
    // the app ends at once: whether its check was still queued, running or done,
    // the end is no error. Each run is a fresh run of the app.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        World app(1.0f / 32.0f);
        app.engine().settings().set("authServiceUrl", service.url());
        app.engine().assets().setRoot(World::assetsDir());
        ASSERT_TRUE(app.engine().scenes().loadBuildList());
        ASSERT_NE(app.engine().scenes().loadScene(0), nullptr);
        forgetTheClient();
        // What the start-up posted before the shutdown ended runs now.
        app.step();
        EXPECT_TRUE(app.log().contains("Sign-in client start-up cancelled") ||
                    app.log().contains("Sign-in client ready"));
        for (const std::string& line : app.log().texts())
            EXPECT_EQ(line.find("Could not resolve"), std::string::npos) << line;
        EXPECT_EQ(app.log().count(LogLevel::Error), 0);
    }
}

}  // namespace
