/*
 * Tests small scene components one at a time, each in a World of its own. Components that act on a
 * click are wired through boundButton, which names the component and method as strings, so the
 * click goes through the persistent call list to reach the method. Components that work per frame
 * are checked by stepping the world and then reading what they wrote. Results come from the log,
 * the engine or the linked components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ApplicationManager.h"
#include "app/FPSTest.h"
#include "app/UIVideoPlayer.h"
#include "app/goToURL.h"
#include "app/tempDebug.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/render/VideoPlayer.h"
#include "platform/scene/CallList.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// A button whose click calls `method` of `component` on `target` with `argument`.
Button& boundButton(World& world, Entity& target, std::string component, std::string method,
                    CallArgument argument = {}) {
    Button& button = world.entity("Button").addComponent<Button>();
    // The target entity must already hold the named component when the click comes; the default
    // argument suits methods that take none.
    button.onClick.persistent.push_back({Ref<Entity>(target), std::move(component), std::move(method), argument});
    return button;
}

TEST(goToURL, OpensItsLinkThroughTheSystemHandler) {
    World world;
    std::vector<std::string> opened;
    // The opener records links in place of opening them. It holds opened by reference, so no link
    // may be opened once that vector is gone.
    world.engine().application().setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Entity& holder = world.entity("Link");
    auto& link = holder.addComponent<goToURL>();
    link.url = "https://example.org/video";
    EXPECT_TRUE(boundButton(world, holder, "goToURL", "goToVideo").click());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/video"});

    // Links that are not web or mail links never reach the handler.
    link.url = "file:///etc/passwd";
    link.goToVideo();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(world.log().containsFragment("Not opening \"file:///etc/passwd\""));
}

TEST(ApplicationManager, QuitAsksTheAppToStop) {
    World world;
    Entity& holder = world.entity("App");
    holder.addComponent<ApplicationManager>();
    EXPECT_FALSE(world.engine().quitRequested());
    boundButton(world, holder, "ApplicationManager", "Quit").click();
    EXPECT_TRUE(world.engine().quitRequested());
}

TEST(tempDebug, LogsTheNumberRightAfterTheText) {
    World world;
    Entity& holder = world.entity("Debug");
    holder.addComponent<tempDebug>();
    // The argument is bound as the double 7.0, yet the logged number must read 7, with no
    // decimals.
    boundButton(world, holder, "tempDebug", "debug", CallArgument(7.0)).click();
    EXPECT_TRUE(world.log().contains("this function is working number is7"));
    holder.getComponent<tempDebug>()->debug(-12);
    EXPECT_TRUE(world.log().contains("this function is working number is-12"));
}

TEST(UIVideoPlayer, MakesAClipSizedTextureForThePlayerAndTheImage) {
    World world;
    Entity& screen = world.entity("VideoScreen");
    auto& player = screen.addComponent<VideoPlayer>();
    player.clip = {"intro", 640, 360};
    auto& image = screen.addComponent<RawImage>();
    auto& shower = screen.addComponent<UIVideoPlayer>();
    shower.player = Ref<VideoPlayer>(player);
    shower.image = Ref<RawImage>(image);
    EXPECT_FALSE(shower.tex);

    // The links are set after the component is added, which works because the texture is only made
    // once a frame runs.
    world.step();
    ASSERT_TRUE(shower.tex);
    EXPECT_EQ(shower.tex->width, 640);
    EXPECT_EQ(shower.tex->height, 360);
    EXPECT_EQ(shower.tex->depth, 0);
    EXPECT_EQ(player.targetTexture, shower.tex);
    EXPECT_EQ(image.texture, shower.tex);
}

// A readout on a text label, run at a fixed frame time.
struct Readout {
    World world;
    Entity& holder = world.entity("FPS");
    Text& label = holder.addComponent<Text>();
    FPSTest& meter = holder.addComponent<FPSTest>();
    // world is declared first, so it exists before the references below it are initialised from
    // it.
    explicit Readout(float dt) : world(dt) { meter.text = Ref<Text>(label); }
};

TEST(FPSTest, EmptyDuringTheFirstSecondThenFramesPerSecond) {
    struct Case {
        float dt;
        const char* shown;
    };
    for (Case c : {Case{0.02f, "FPS: 50"}, Case{0.03f, "FPS: 33"}}) {
        SCOPED_TRACE(c.dt);
        Readout r(c.dt);
        // The measurement starts on the first frame and ends on the first frame at 1 s.
        const int framesPerSecond = static_cast<int>(std::ceil(1.0f / c.dt - 1e-4f));
        // At 0.02 s, 50 frames make a second, so the label stays empty for 51 frames and fills on
        // the 52nd. At 0.03 s, 33.3 rounds up to 34, so it fills on the 36th. The small
        // subtraction stops float error from rounding 50 up to 51.
        for (int frame = 1; frame <= framesPerSecond + 1; ++frame) {
            r.world.step();
            EXPECT_EQ(r.label.text, "") << "frame " << frame;
        }
        r.world.step();
        EXPECT_EQ(r.label.text, c.shown);
        r.world.stepSeconds(3);
        EXPECT_EQ(r.label.text, c.shown);
    }
}

TEST(FPSTest, MeasuresAgainAfterBeingHiddenAndShown) {
    Readout r(0.02f);
    r.world.stepSeconds(1.1);
    EXPECT_EQ(r.label.text, "FPS: 50");

    r.holder.setActive(false);
    r.world.step(10);
    r.holder.setActive(true);
    // Thirty frames of 0.04 s last 1.2 s, enough for a whole new measurement. The changed frame
    // time makes the new reading 25, so a leftover 50 would fail.
    for (int i = 0; i < 30; ++i) r.world.engine().runFrame(0.04f);
    EXPECT_EQ(r.label.text, "FPS: 25");
}

}  // namespace
