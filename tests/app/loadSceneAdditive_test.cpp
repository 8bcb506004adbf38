#include <gtest/gtest.h>

#include "app/loadSceneAdditive.h"
#include "platform/core/Entity.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelTween.h"
#include "platform/core/Settings.h"
#include "support/World.h"
#include "ui/fadeManager.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// Frames of 1/32 s add up exactly, so each wait ends on the frame it names.
constexpr double frame = 1.0 / 32.0;

// The shipped main scene, loaded on its own.
class MainSceneStartUp : public ::testing::Test {
protected:
    MainSceneStartUp() : w(static_cast<float>(frame)) {
        w.engine().assets().setRoot(World::assetsDir());
        // The shipped settings, as the app reads them (the ad units among them).
        w.engine().settings().loadFile(w.engine().assets().resolve("settings.json"), w.engine().log());
        EXPECT_TRUE(w.engine().scenes().loadBuildList());
        scene = w.engine().scenes().loadScene("main");
    }

    // Runs frames until game time has reached `t`.
    void runTo(double t) {
        while (w.now() + 1e-9 < t) w.step();
    }
    Entity& at(const char* path) {
        Entity* e = scene->findPath(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }
    float coverAlpha(Entity& cover) { return cover.getComponent<Image>()->color.a; }
    const std::string& activeSceneName() { return w.engine().scenes().activeScene()->name(); }

    World w;
    Scene* scene = nullptr;
};

TEST_F(MainSceneStartUp, RunsTheTimelineToTheFrame) {
    ASSERT_NE(scene, nullptr);
    Rigidbody* body = at("CameraRig/PlayerRig/Player").getComponent<Rigidbody>();
    Ref<Entity> loadingScreen(at("LoadingScreen"));
    Ref<Entity> frontCanvas(at("FrontCanvas"));
    Entity& loadingCover = at("FrontCanvas/LoadingCover");
    Entity& inGameCover = at("UI/InGameCover");
    fadeManager* fade = fadeManager::Instance.get();
    ASSERT_TRUE(body && fade);
    ASSERT_EQ(&fade->entity(), &at("UI"));

    // The lighting scene is requested 2 s after the first frame and is done one
    // frame later: that frame is T. Gravity stays off until then.
    double T = -1;
    while (w.now() < 5) {
        w.step();
        if (activeSceneName() == "lightingScene") {
            T = w.now();
            break;
        }
        EXPECT_FALSE(body->useGravity()) << "at " << w.now();
    }
    ASSERT_DOUBLE_EQ(T, 2 + 2 * frame);
    EXPECT_TRUE(body->useGravity());
    EXPECT_NE(w.engine().scenes().getSceneByName("main"), nullptr);

    // T + 2: the cover shows at once, in full.
    runTo(T + 2 - frame);
    EXPECT_FALSE(fade->isInTransition);
    EXPECT_FALSE(loadingCover.activeSelf());
    w.step();
    EXPECT_TRUE(fade->isInTransition && fade->isFadingIn);
    w.step();
    EXPECT_TRUE(loadingCover.activeSelf());
    EXPECT_FLOAT_EQ(coverAlpha(loadingCover), 1);

    // T + 2.5: the loading screen goes, under the full cover.
    runTo(T + 2.5 - frame);
    EXPECT_TRUE(loadingScreen);
    w.step();
    EXPECT_FALSE(loadingScreen);
    EXPECT_FLOAT_EQ(coverAlpha(loadingCover), 1);

    // T + 3 to T + 4: the cover fades out, then is switched off.
    runTo(T + 3);
    EXPECT_FLOAT_EQ(coverAlpha(loadingCover), 1);
    runTo(T + 3.5);
    EXPECT_NEAR(coverAlpha(loadingCover), 0.5f, 0.05f);
    runTo(T + 4 - frame);
    EXPECT_TRUE(loadingCover.activeSelf());
    EXPECT_GT(coverAlpha(loadingCover), 0);
    runTo(T + 4 + frame);
    EXPECT_FALSE(loadingCover.activeSelf());

    // T + 4.5: the fade takes the in-game cover and the front canvas goes.
    runTo(T + 4.5 - frame);
    EXPECT_TRUE(frontCanvas);
    EXPECT_EQ(fade->thisImage.get(), &loadingCover);
    w.step();
    EXPECT_FALSE(frontCanvas);
    EXPECT_EQ(fade->thisImage.get(), &inGameCover);

    // A fade from now on tints the in-game cover.
    ASSERT_EQ(fadeManager::Instance.get(), fade);
    fadeManager::Instance->FadeInFadeOut(1);
    w.step(8);
    EXPECT_TRUE(inGameCover.activeSelf());
    EXPECT_GT(coverAlpha(inGameCover), 0.9f);

    // The shipped scenes load and run cleanly.
    EXPECT_EQ(w.log().count(LogLevel::Warning), 0);
    EXPECT_EQ(w.log().count(LogLevel::Error), 0);
}

TEST_F(MainSceneStartUp, EndsWhereItIsWhenItsObjectIsDestroyed) {
    ASSERT_NE(scene, nullptr);
    Ref<Entity> loadingScreen(at("LoadingScreen"));
    runTo(3);
    ASSERT_EQ(activeSceneName(), "lightingScene");
    w.engine().destroy(at("StartUp"));
    runTo(8);
    EXPECT_TRUE(loadingScreen);
    EXPECT_FALSE(fadeManager::Instance->isInTransition);
    EXPECT_TRUE(at("FrontCanvas").activeSelf());
}

TEST_F(MainSceneStartUp, IntroOpensTheDimPanelAfterTwoSeconds) {
    ASSERT_NE(scene, nullptr);
    PanelTween* dim = at("UI/DimPanel").getComponent<PanelTween>();
    ASSERT_NE(dim, nullptr);
    // Started on the first frame (1/32 s), so the toggle comes 2 s after that.
    runTo(2);
    EXPECT_FALSE(dim->isOpen());
    w.step();
    EXPECT_TRUE(dim->isOpen());
    EXPECT_TRUE(dim->isAnimating());
}

TEST(LoadSceneAdditive, GoesOnWhenTheLightingSceneIsMissing) {
    // A build list without "lightingScene": the start-up still removes the
    // loading screen instead of leaving the user in front of it.
    World w(static_cast<float>(frame));
    w.engine().scenes().setBuildList({});
    Entity& ui = w.entity("UI");
    Entity& cover = w.entity("Cover", &ui);
    cover.addComponent<Image>();
    cover.setActive(false);
    ui.addComponent<fadeManager>().thisImage = &cover;
    Entity& loading = w.entity("Loading");
    Entity& player = w.entity("Player");
    Rigidbody& body = player.addComponent<Rigidbody>();
    body.setUseGravity(false);
    auto& startUp = w.entity("StartUp").addComponent<loadSceneAdditive>();
    startUp.playerRigidbody = &body;
    startUp.loadingScreen = &loading;
    Ref<Entity> loadingRef(loading);

    w.stepSeconds(5);
    EXPECT_TRUE(w.log().containsFragment("did not load"));
    EXPECT_TRUE(body.useGravity());
    EXPECT_FALSE(loadingRef);
}

}  // namespace
