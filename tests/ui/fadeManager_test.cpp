#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"
#include "support/World.h"
#include "ui/fadeManager.h"
#include "ui/toggleMap.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

constexpr Color covered{0, 0, 0, 1};
constexpr Color uncovered{0.2f, 0.4f, 0.6f, 0};

// A "UI" entity with a fade manager and an inactive cover image below it.
struct FadeScene {
    World world;
    Entity& ui = world.entity("UI");
    Entity& cover = world.entity("Cover", &ui);
    Image& image = cover.addComponent<Image>();
    fadeManager& fade = ui.addComponent<fadeManager>();

    FadeScene() {
        fade.fadeInColor = covered;
        fade.originalColor = uncovered;
        fade.thisImage = Ref<Entity>(cover);
        cover.setActive(false);
        world.step();
    }
    // The cover's alpha runs from 0 (uncovered) to 1 (covered): the fade's progress as seen.
    float shown() const { return image.color.a; }
};

TEST(fadeManager, FadeOutCoversAtOnceHoldsThenUncoversAndHidesTheCover) {
    FadeScene s;
    s.fade.FadeOut(1);
    EXPECT_FLOAT_EQ(s.fade.getDuration(), 0);

    // Frame 1 after the call: a zero-length in-phase ends at once, exactly covered.
    s.world.step();
    EXPECT_TRUE(s.cover.activeSelf());
    EXPECT_EQ(s.image.color, covered);
    EXPECT_FALSE(s.fade.isInTransition);

    // Covered for the whole first second; the out-phase begins on the frame at 1 s.
    for (int frame = 2; frame <= 50; ++frame) {
        s.world.step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(s.image.color, covered);
        EXPECT_TRUE(s.cover.activeSelf());
    }
    EXPECT_FALSE(s.fade.isFadingIn);
    EXPECT_FLOAT_EQ(s.fade.getDuration(), 1);

    // The next second blends linearly back towards the uncovered colour.
    float last = 1;
    for (int frame = 51; frame <= 99; ++frame) {
        s.world.step();
        SCOPED_TRACE(frame);
        float expected = 1 - (frame - 50) * 0.02f;
        EXPECT_NEAR(s.shown(), expected, 1e-4);
        EXPECT_NEAR(s.image.color.r, 0.2f * (1 - expected), 1e-4);
        EXPECT_LT(s.shown(), last);
        EXPECT_TRUE(s.cover.activeSelf());
        last = s.shown();
    }
    // Past the end the cover is left inactive at exactly the uncovered colour.
    s.world.step(2);
    EXPECT_FALSE(s.cover.activeSelf());
    EXPECT_FALSE(s.fade.isInTransition);
    EXPECT_EQ(s.image.color, uncovered);

    // The next fade shows the cover again on its first frame.
    s.fade.FadeOut(1);
    s.world.step();
    EXPECT_TRUE(s.cover.activeSelf());
    EXPECT_EQ(s.image.color, covered);
}

TEST(fadeManager, FadeInFadeOutFadesInOverAFifthOfASecond) {
    FadeScene s;
    s.fade.FadeInFadeOut(2);
    EXPECT_FLOAT_EQ(s.fade.getDuration(), 0.2f);
    s.world.step(5);
    EXPECT_NEAR(s.shown(), 0.5f, 1e-4);
    EXPECT_TRUE(s.fade.isInTransition);
    s.world.step(6);
    EXPECT_EQ(s.image.color, covered);
    EXPECT_FALSE(s.fade.isInTransition);
    // The out-phase starts 2 s (frame 100) after the call and lasts 2 s.
    s.world.step(85);
    EXPECT_EQ(s.image.color, covered);
    s.world.step(29);
    EXPECT_NEAR(s.shown(), 0.75f, 1e-3);
    s.world.step(77);
    EXPECT_FALSE(s.cover.activeSelf());
    EXPECT_EQ(s.image.color, uncovered);
}

TEST(fadeManager, ShortFadeInFadeOutJumpsToFullCoverBeforeFadingOut) {
    FadeScene s;
    s.fade.FadeInFadeOut(0.1f);
    s.world.step(4);
    EXPECT_NEAR(s.shown(), 0.4f, 1e-4);
    // At 0.1 s the out-phase starts although the in-phase is only half done...
    s.world.step();
    EXPECT_NEAR(s.shown(), 0.5f, 1e-4);
    EXPECT_FALSE(s.fade.isFadingIn);
    EXPECT_FLOAT_EQ(s.fade.transition, 1);
    // ...so the next frame is darker than the in-phase ever got: it fades from full cover.
    s.world.step();
    EXPECT_NEAR(s.shown(), 0.8f, 1e-4);
    s.world.step(5);
    EXPECT_FALSE(s.cover.activeSelf());
    EXPECT_EQ(s.image.color, uncovered);
}

TEST(fadeManager, EveryCallKeepsItsOwnOutPhase) {
    FadeScene s;
    s.fade.FadeInFadeOut(1);
    s.world.step(25);
    EXPECT_EQ(s.image.color, covered);

    // The second call, 0.5 s later, restarts the in-phase from the uncovered look.
    s.fade.FadeInFadeOut(1);
    s.world.step();
    EXPECT_NEAR(s.shown(), 0.1f, 1e-4);

    // The first call's out-phase starts 1 s after it (frame 50) and runs...
    s.world.step(48);
    EXPECT_FALSE(s.fade.isFadingIn);
    EXPECT_NEAR(s.shown(), 0.52f, 1e-3);
    // ...until the second call's own out-phase, 1 s after that call, starts again from full cover.
    s.world.step();
    EXPECT_FLOAT_EQ(s.fade.transition, 1);
    s.world.step();
    EXPECT_NEAR(s.shown(), 0.98f, 1e-4);
    s.world.step(48);
    EXPECT_TRUE(s.cover.activeSelf());
    s.world.step(2);
    EXPECT_FALSE(s.cover.activeSelf());
}

TEST(fadeManager, ZeroLengthFrameStillEndsAZeroLengthPhase) {
    FadeScene s;
    s.fade.FadeOut(1);
    s.world.engine().runFrame(0);
    EXPECT_EQ(s.image.color, covered);
    EXPECT_FALSE(s.fade.isInTransition);
    EXPECT_TRUE(std::isfinite(s.fade.transition));
}

TEST(fadeManager, MissingCoverIsReportedOnceAndTheFadeStillEnds) {
    FadeScene s;
    s.fade.thisImage = nullptr;
    s.fade.FadeInFadeOut(0.2f);
    s.world.step(30);
    EXPECT_FALSE(s.fade.isInTransition);
    EXPECT_EQ(s.world.log().count(LogLevel::Warning), 2);  // one per phase
}

TEST(fadeManager, InstanceIsTheNewestAndEmptiesWhenThatOneIsDestroyed) {
    World world;
    EXPECT_FALSE(fadeManager::Instance);
    Entity& first = world.entity("First");
    fadeManager& a = first.addComponent<fadeManager>();
    EXPECT_EQ(fadeManager::Instance.get(), &a);
    Entity& second = world.entity("Second");
    fadeManager& b = second.addComponent<fadeManager>();
    EXPECT_EQ(fadeManager::Instance.get(), &b);

    // An older one going away leaves the newest in place.
    world.engine().destroy(first);
    world.step();
    EXPECT_EQ(fadeManager::Instance.get(), &b);

    // The one in Instance going away empties it at once, without falling back.
    world.engine().destroy(second);
    EXPECT_FALSE(fadeManager::Instance);
    world.step();
    EXPECT_FALSE(fadeManager::Instance);
}

TEST(fadeManager, DestroyedManagerStartsNoOutPhase) {
    FadeScene s;
    s.fade.FadeInFadeOut(0.5f);
    s.world.step(20);
    s.world.engine().destroy(s.fade);
    s.world.step(50);
    // Nothing uncovers the screen any more.
    EXPECT_TRUE(s.cover.activeSelf());
    EXPECT_EQ(s.image.color, covered);
}

struct MapCase {
    const char* name;
    bool fadeInFadeOut;
    int framesUntilSwitch;  // at 0.02 s per frame
};

TEST(toggleMap, SwitchesAfterFiveTimesTheRunningPhaseDuration) {
    const MapCase cases[] = {
        {"after FadeInFadeOut: 5 x 0.2 s", true, 50},
        {"after FadeOut: the next frame", false, 1},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FadeScene s;
        Entity& map = s.world.entity("Map");
        Entity& button = s.world.entity("MapButton");
        toggleMap& toggler = button.addComponent<toggleMap>();
        toggler.map = Ref<Entity>(map);
        toggler.currentFadeManger = Ref<fadeManager>(s.fade);

        if (c.fadeInFadeOut)
            s.fade.FadeInFadeOut(1);
        else
            s.fade.FadeOut(1);
        toggler.toggle();
        s.world.step(c.framesUntilSwitch - 1);
        EXPECT_TRUE(map.activeSelf());
        s.world.step();
        EXPECT_FALSE(map.activeSelf());
    }
}

TEST(toggleMap, WithoutAFadeManagerNothingIsSwitched) {
    World world;
    Entity& map = world.entity("Map");
    toggleMap& toggler = world.entity("MapButton").addComponent<toggleMap>();
    toggler.map = Ref<Entity>(map);
    toggler.toggle();
    world.step(5);
    EXPECT_TRUE(map.activeSelf());
    EXPECT_TRUE(world.log().containsFragment("no fade manager"));
}

}  // namespace

// What a user sees: while covered the cover is drawn over the whole screen in
// fadeInColor, in front of the rest of the interface; once faded out nothing of it is drawn.
TEST(fadeManager, TheCoverIsDrawnOverTheInterfaceUntilItHasFadedOut) {
    World w;
    w.input().screen().width = 800;
    w.input().screen().height = 400;
    Entity& ui = w.entity("UI");
    ui.addComponent<Canvas>();
    Entity& button = w.entity("Button", &ui);
    button.addComponent<RectTransform>();
    Image& buttonImage = button.addComponent<Image>();
    Entity& cover = w.entity("Cover", &ui);
    RectTransform& stretch = cover.addComponent<RectTransform>();
    stretch.anchorMin = {0, 0};
    stretch.anchorMax = {1, 1};
    stretch.sizeDelta = {0, 0};
    Image& image = cover.addComponent<Image>();
    fadeManager& fade = ui.addComponent<fadeManager>();
    fade.fadeInColor = covered;
    fade.originalColor = uncovered;
    fade.thisImage = Ref<Entity>(cover);
    cover.setActive(false);
    w.step();

    UiRenderer renderer(w.engine());
    auto coverQuads = [&] {
        std::vector<UiQuad> out;
        for (const UiQuad& q : renderer.build(800, 400).quads())
            if (q.owner == &image) out.push_back(q);
        return out;
    };
    EXPECT_TRUE(coverQuads().empty());

    fade.FadeOut(0.5f);
    w.step();
    ASSERT_EQ(coverQuads().size(), 1u);
    EXPECT_EQ(coverQuads()[0].rect, Rect(0, 0, 800, 400));
    EXPECT_EQ(coverQuads()[0].color, covered);
    EXPECT_EQ(renderer.build(800, 400).quads().back().owner, &image);
    EXPECT_EQ(renderer.build(800, 400).quads().front().owner, &buttonImage);

    // Half-way through the out-phase the cover is partly see-through.
    w.stepSeconds(0.75);
    ASSERT_EQ(coverQuads().size(), 1u);
    EXPECT_GT(coverQuads()[0].color.a, 0.1f);
    EXPECT_LT(coverQuads()[0].color.a, 0.9f);
    w.stepSeconds(0.5);
    EXPECT_TRUE(coverQuads().empty());
}
