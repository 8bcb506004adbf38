#include <gtest/gtest.h>

#include "LandingFixture.h"
#include "app/LandingUI.h"
#include "app/Manager.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ServiceError.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

using Landing = LandingTest;

Scene* activeScene(World& w) { return w.engine().scenes().activeScene(); }

TEST_F(Landing, ShowsTheLoadingScreenOnFrameOneAndHandsOffOnFrameTwo) {
    useShippedScenes();
    BoolEventLog login, busy;
    login.attach(Manager::onLoginChange);
    busy.attach(Manager::onBusyChange);

    Scene* landing = w.engine().scenes().loadScene(0);
    ASSERT_NE(landing, nullptr);
    ASSERT_EQ(landing->name(), "landing");
    EXPECT_TRUE(w.log().contains("awake False"));
    EXPECT_TRUE(Manager::triggerGo(w.engine()));
    EXPECT_TRUE(Manager::clientStarted(w.engine()));
    // Another run of the app in the same process (a fresh runtime) starts its own,
    // and asking about it changes nothing of this run.
    {
        World another;
        EXPECT_FALSE(Manager::clientStarted(another.engine()));
        EXPECT_FALSE(Manager::triggerGo(another.engine()));
    }
    EXPECT_TRUE(Manager::triggerGo(w.engine()));
    EXPECT_EQ(busy.values(), std::vector<bool>{true});

    Entity* loadingScreen = landing->findPath("Canvas/LoadingScreen");
    ASSERT_NE(loadingScreen, nullptr);
    EXPECT_FALSE(loadingScreen->activeSelf());

    // The check's outcome is posted to the main thread: no service answers, so
    // the frame that runs it logs the failure with its status, lowers busy and
    // keeps no client; the hand-off does not depend on it.
    ASSERT_TRUE(workPosted(w));
    EXPECT_FALSE(w.log().containsFragment("Could not resolve"));

    // Frame 1: the loading screen shows; the load waits for the next frame.
    w.step();
    EXPECT_TRUE(w.log().contains("Could not resolve all sign-in dependencies: InvalidServiceUrl"));
    EXPECT_FALSE(Manager::auth(w.engine()));
    EXPECT_TRUE(loadingScreen->activeSelf());
    EXPECT_EQ(login.values(), std::vector<bool>{true});
    EXPECT_EQ(busy.values(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Manager::triggerGo(w.engine()));
    EXPECT_FALSE(w.log().contains("loading sceneAsync"));

    // Frame 2: the flag is lowered and the main scene's load starts.
    w.step();
    EXPECT_TRUE(w.log().contains("loading sceneAsync"));
    EXPECT_EQ(w.log().count("Update - triggerGO is true so prepare to load scene"), 2);
    EXPECT_FALSE(Manager::triggerGo(w.engine()));
    EXPECT_EQ(activeScene(w)->name(), "landing");

    // Frame 3: the main scene replaces the landing scene.
    w.step();
    EXPECT_EQ(activeScene(w)->buildIndex(), 1);
    EXPECT_EQ(w.engine().scenes().getSceneByName("landing"), nullptr);
    EXPECT_EQ(login.values(), std::vector<bool>{true});
    EXPECT_EQ(w.log().count(LogLevel::Warning), 0);

    // The main menu's buttons: the home page opens; logging out without a
    // client only warns and stays.
    Scene* main = activeScene(w);
    ASSERT_TRUE(main->findPath("UI/Menu/HomeButton")->getComponent<Button>()->click());
    EXPECT_EQ(w.engine().application().openedUrls().back(), "https://example.org/home");
    ASSERT_TRUE(main->findPath("UI/Menu/LogOutButton")->getComponent<Button>()->click());
    EXPECT_TRUE(w.log().contains("Auth obj is null!"));
    EXPECT_EQ(login.values(), (std::vector<bool>{true, false}));
    w.step();
    EXPECT_EQ(activeScene(w)->name(), "main");
}

TEST_F(Landing, AnActiveLoadingScreenStartsTheLoadOnFrameOne) {
    useShippedScenes();
    BoolEventLog login, busy;
    login.attach(Manager::onLoginChange);
    busy.attach(Manager::onBusyChange);
    Entity& screen = w.entity("LoadingScreen");
    Manager& manager = w.entity("GameManager").addComponent<Manager>();
    manager.LoadingScreen = &screen;
    ASSERT_TRUE(workPosted(w));

    // Frame 1 runs the client's start-up end (busy lowered) and starts the load;
    // the frame loop raises neither event.
    w.step();
    EXPECT_TRUE(w.log().contains("loading sceneAsync"));
    EXPECT_FALSE(Manager::triggerGo(w.engine()));
    EXPECT_TRUE(login.values().empty());
    EXPECT_EQ(busy.values(), (std::vector<bool>{true, false}));
    w.step();
    EXPECT_EQ(activeScene(w)->buildIndex(), 1);
}

TEST_F(Landing, ASecondLandingSceneStartsNoClientButStillHandsOff) {
    useShippedScenes();
    BoolEventLog busy;
    busy.attach(Manager::onBusyChange);
    ASSERT_NE(w.engine().scenes().loadScene(0), nullptr);
    ASSERT_TRUE(clientStartUpEnded(busy));
    w.step(3);
    ASSERT_EQ(activeScene(w)->buildIndex(), 1);
    ASSERT_FALSE(Manager::triggerGo(w.engine()));
    busy.clear();

    // Loaded again (as after a log-out): the flag is raised, the client's
    // start-up (which raises busy at once) is not requested again.
    ASSERT_NE(w.engine().scenes().loadScene(0), nullptr);
    EXPECT_EQ(w.log().count("awake False"), 2);
    EXPECT_TRUE(Manager::triggerGo(w.engine()));
    EXPECT_TRUE(busy.values().empty());
    w.step(3);
    EXPECT_EQ(activeScene(w)->buildIndex(), 1);
    EXPECT_EQ(w.log().count("loading sceneAsync"), 2);
    EXPECT_EQ(w.log().count("Could not resolve all sign-in dependencies: InvalidServiceUrl"), 1);
}

TEST_F(Landing, StateChangeWithoutAnyUserAsksForSignIn) {
    BoolEventLog busy;
    busy.attach(Manager::onBusyChange);
    Manager& manager = w.entity("GameManager").addComponent<Manager>();
    ASSERT_TRUE(clientStartUpEnded(busy));
    ASSERT_FALSE(Manager::triggerGo(w.engine()));
    auto client = AuthClient::create(AuthClientOptions{});

    manager.AuthStateChanged(*client, AuthStateChangedArgs{});
    EXPECT_TRUE(w.log().contains("AUTH STATE CHANGE"));
    EXPECT_TRUE(w.log().contains("no user, do login"));
    EXPECT_FALSE(manager.user());
    EXPECT_FALSE(Manager::triggerGo(w.engine()));

    manager.goApp();
    EXPECT_TRUE(w.log().contains("NOT LOGGED IN"));
    EXPECT_FALSE(Manager::triggerGo(w.engine()));
}

// The sign-in form of the landing screen, built in code.
class LandingForm : public LandingTest {
protected:
    LandingForm() {
        Entity& canvas = w.entity("Canvas");
        modal = &w.entity("WaitingModal", &canvas);
        modal->setActive(false);
        errorText = &w.entity("ErrorText", &canvas).addComponent<Text>();
        ui = &canvas.addComponent<LandingUI>();
        ui->waitingModal = modal;
        ui->errorText = errorText;
    }

    Entity* modal = nullptr;
    Text* errorText = nullptr;
    LandingUI* ui = nullptr;
};

TEST_F(LandingForm, ComposesTheMessagesOfTheAggregate) {
    struct Case {
        const char* name;
        ServiceError error;
        const char* text;
    };
    const ServiceError a("A"), b("B"), c("C");
    const Case cases[] = {
        // The empty line comes from the break put before the nested aggregate.
        {"plain then nested", ServiceError::aggregate({a, ServiceError::aggregate({b, c})}), "A\n\nB\nC"},
        {"nested only", ServiceError::aggregate({ServiceError::aggregate({b, c})}), "B\nC"},
        {"two plain", ServiceError::aggregate({a, b}), "A\nB"},
        {"nothing inside", ServiceError::aggregate({}, "Sign-in failed."), "Sign-in failed."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Manager::onError.raise(&test.error);
        EXPECT_EQ(ui->error(), test.text);
        // Applied to the scene by the frame loop.
        w.step();
        EXPECT_EQ(errorText->text, test.text);
    }
    EXPECT_TRUE(w.log().contains("mid: A"));
    EXPECT_TRUE(w.log().contains("bottom: B"));
    EXPECT_TRUE(w.log().contains("bottom: C"));
    EXPECT_TRUE(w.log().containsFragment("Error: AggregateError: "));

    // Nothing clears the text.
    Manager::onError.raise(nullptr);
    w.step();
    EXPECT_EQ(errorText->text, "");
}

TEST_F(LandingForm, TheSameErrorTextIsNotWrittenTwice) {
    ServiceError first = ServiceError::aggregate({ServiceError("Wrong e-mail address or password.")});
    Manager::onError.raise(&first);
    w.step();
    ASSERT_EQ(errorText->text, "Wrong e-mail address or password.");

    // Text compared by content: an equal text from another error leaves the label alone.
    errorText->text = "edited";
    ServiceError again = ServiceError::aggregate({ServiceError("Wrong e-mail address or password.")});
    Manager::onError.raise(&again);
    w.step();
    EXPECT_EQ(errorText->text, "edited");

    ServiceError other = ServiceError::aggregate({ServiceError("Try again later.")});
    Manager::onError.raise(&other);
    w.step();
    EXPECT_EQ(errorText->text, "Try again later.");
}

TEST_F(LandingForm, TheWaitingModalFollowsBusyWhileSubscribed) {
    Manager::onBusyChange.raise(true);
    EXPECT_FALSE(modal->activeSelf());
    w.step();
    EXPECT_TRUE(modal->activeSelf());
    EXPECT_TRUE(w.log().contains("Busy changed: True"));
    Manager::onBusyChange.raise(false);
    w.step();
    EXPECT_FALSE(modal->activeSelf());

    // Deactivated, the form hears nothing; active again, it subscribes again.
    EXPECT_EQ(Manager::onBusyChange.handlerCount(), 2u);
    ui->entity().setActive(false);
    EXPECT_EQ(Manager::onBusyChange.handlerCount(), 1u);
    EXPECT_EQ(Manager::onError.handlerCount(), 1u);
    Manager::onBusyChange.raise(true);
    EXPECT_FALSE(ui->busy());
    ui->entity().setActive(true);
    EXPECT_EQ(Manager::onBusyChange.handlerCount(), 2u);

    // Destroyed, it leaves no handler behind.
    w.engine().destroy(ui->entity());
    w.step();
    EXPECT_EQ(Manager::onBusyChange.handlerCount(), 1u);
    EXPECT_EQ(Manager::onError.handlerCount(), 1u);
}

TEST_F(LandingForm, ASignInBeforeTheClientIsReadyShowsWhyAndSendsNothing) {
    BoolEventLog busy;
    busy.attach(Manager::onBusyChange);
    Entity& form = w.entity("Form");
    Manager& manager = form.addComponent<Manager>();
    ASSERT_TRUE(clientStartUpEnded(busy));
    busy.clear();
    manager.email = &w.entity("Email", &form).addComponent<InputField>();
    manager.password = &w.entity("Password", &form).addComponent<InputField>();
    manager.email->text = "ada@example.org";
    manager.password->text = "correct horse battery";

    manager.submit();
    w.step();
    EXPECT_EQ(errorText->text, Manager::clientNotReadyText);
    EXPECT_TRUE(busy.values().empty());
    EXPECT_TRUE(w.log().containsFragment("ada@example.org"));
    EXPECT_FALSE(w.log().containsFragment("correct horse"));
}

}  // namespace
