/*
 * Checks which taps open an info dot and what opening one sets off. Each test builds its own
 * InfoWorld, places its dots before start() runs the first frame, then sends touches that the
 * infoSelect on the camera turns into a ray. A hit shows in the dot's selected state, the panel
 * title and the click counter of the AdInitializer, which leads to an ad request at the fifth
 * click.
 */
#include <gtest/gtest.h>

#include "info/InfoWorld.h"
#include "platform/ui/Button.h"

using namespace sanctuary;
using namespace sanctuary::test;

TEST(infoSelect, ATapThatEndsOnADotOpensItAndCountsAClick) {
    InfoWorld iw;
    auto& near = iw.addDot(0, "Gate", {0, 0, 150}, {"The gate", "text", "", "", ""});
    iw.start();
    // The touch moves and ends on the dot: what counts is where it ends.
    iw.world.touchDown(0, {900, 450});
    iw.world.step();
    iw.world.touchMove(0, {500, 250});
    iw.world.step();
    EXPECT_EQ(iw.title->text, "");
    iw.world.touchUp(0);
    iw.world.step();
    EXPECT_EQ(iw.title->text, "The gate");
    EXPECT_TRUE(near.showsSelected());
    EXPECT_TRUE(iw.world.log().contains("Marker"));
    EXPECT_EQ(iw.ads->currClicksBetweenAds, 1);
    // An already found dot counts again.
    iw.tapAt({0, 0, 150});
    EXPECT_EQ(iw.ads->currClicksBetweenAds, 2);
}

TEST(infoSelect, RayRules) {
    struct Case {
        const char* name;
        Vector3 dot;
        const char* tag;
        int32_t mask;
        bool overButton;
        bool opens;
    };
    // The ray meets the near side of a sphere of radius 0.35, so the dot at 199 is hit at 198.65,
    // while the one at 201 starts at 200.65.
    const Case cases[] = {
        {"close by", {0, 0, 10}, "Respawn", -1, false, true},
        {"in reach", {0, 0, 199}, "Respawn", -1, false, true},
        {"beyond 200 units", {0, 0, 201}, "Respawn", -1, false, false},
        {"not tagged Respawn", {0, 0, 10}, "Untagged", -1, false, false},
        {"layer not in the mask", {0, 0, 10}, "Respawn", ~(1 << 8), false, false},
        {"a button in front", {0, 0, 10}, "Respawn", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoWorld iw;
        auto& dot = iw.addDot(1, "Altar", c.dot);
        dot.entity().setTag(c.tag);
        // Markers sit on layer 8, so ~(1 << 8) leaves out just their layer.
        iw.selector->layerToRaycastTo = c.mask;
        if (c.overButton) {
            Entity& b = iw.world.entity("Button", iw.world.engine().find("UI"));
            auto& rect = b.addComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
            rect.anchoredPosition = {0, 0};
            // Covers the whole 1000 x 500 screen, so the tap lands on the button wherever the dot
            // is.
            rect.sizeDelta = {1000, 500};
            b.addComponent<Image>();
            b.addComponent<Button>();
        }
        iw.start();
        iw.tapAt(c.dot);
        EXPECT_EQ(dot.showsSelected(), c.opens);
        EXPECT_EQ(iw.ads->currClicksBetweenAds, c.opens ? 1 : 0);
        // A hit that opens nothing still names what it hit.
        if (!c.opens && std::string(c.tag) != "Respawn") {
            EXPECT_TRUE(iw.world.log().contains("Marker"));
        }
    }
}

TEST(infoSelect, TheFifthOpenedDotRequestsAnInterstitial) {
    InfoWorld iw;
    iw.addDot(0, "Gate", {0, 0, 10});
    iw.start();
    // Four taps on the same dot bring the counter to 4; the fifth makes the request and puts it
    // back to 0.
    for (int i = 0; i < 4; ++i) iw.tapAt({0, 0, 10});
    EXPECT_FALSE(iw.world.log().contains("Requesting Interstitial Ad."));
    iw.tapAt({0, 0, 10});
    iw.world.step();
    EXPECT_TRUE(iw.world.log().contains("Requesting Interstitial Ad."));
    EXPECT_EQ(iw.ads->currClicksBetweenAds, 0);
}
