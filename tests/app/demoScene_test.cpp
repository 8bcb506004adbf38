#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VideoPlayer.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

TEST(DemoScene, LoadsCleanlyUncoversAndRunsItsButtons) {
    World world;
    Scene* scene = world.engine().scenes().loadSceneFile(World::assetsDir() + "/scenes/demo.json");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(world.log().count(LogLevel::Warning), 0);
    EXPECT_EQ(world.log().count(LogLevel::Error), 0);
    EXPECT_FALSE(world.input().screen().autorotateToPortrait);

    Entity* cover = scene->findPath("UI/Cover");
    Entity* buttons = scene->findPath("UI/Menu/Buttons");
    ASSERT_TRUE(cover && buttons);

    // The scene starts covered, fades out over its first second, then shows the menu.
    world.step();
    EXPECT_TRUE(cover->activeSelf());
    world.step(60);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_EQ(scene->findPath("UI/FPS")->getComponent<Text>()->text, "FPS: 50");
    const Texture* videoTexture = scene->findPath("UI/Video")->getComponent<RawImage>()->texture.get();
    ASSERT_NE(videoTexture, nullptr);
    EXPECT_EQ(videoTexture->width, 1280);

    // The fade button covers the screen, rests the menu for a second and lights the sparkles.
    Button* fadeButton = scene->findPath("UI/Menu/Buttons/FadeButton")->getComponent<Button>();
    Button* debugButton = scene->findPath("UI/Menu/Buttons/DebugButton")->getComponent<Button>();
    ParticleSystem* sparkles = scene->findPath("UI/Sparkles")->getComponent<ParticleSystem>();
    ASSERT_TRUE(fadeButton->click());
    EXPECT_FALSE(debugButton->click());
    world.step();
    EXPECT_TRUE(cover->activeSelf());
    world.step(30);
    EXPECT_TRUE(sparkles->isPlaying());
    world.step(20);
    EXPECT_TRUE(debugButton->click());
    EXPECT_TRUE(world.log().contains("this function is working number is1"));
    world.step(30);
    EXPECT_FALSE(cover->activeSelf());

    // The map button switches the map 1 s later, while its one-second fade covers the screen.
    Entity* map = scene->findPath("UI/Map");
    ASSERT_TRUE(scene->findPath("UI/Menu/Buttons/MapButton")->getComponent<Button>()->click());
    world.step(50);
    EXPECT_TRUE(map->activeSelf());
    EXPECT_TRUE(cover->activeSelf());

    // The link button opens its page and hides itself for two seconds.
    Entity* link = scene->findPath("UI/Menu/Buttons/LinkButton");
    ASSERT_TRUE(link->getComponent<Button>()->click());
    EXPECT_EQ(world.engine().application().openedUrls().back(), "https://example.org/");
    EXPECT_FALSE(link->getComponent<Image>()->enabled());
    world.step(100);
    EXPECT_TRUE(link->getComponent<Button>()->enabled());
    EXPECT_TRUE(link->getComponent<Image>()->enabled());

    EXPECT_EQ(world.log().count(LogLevel::Warning), 0);
    EXPECT_EQ(world.log().count(LogLevel::Error), 0);
}

}  // namespace
