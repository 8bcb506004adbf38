/*
 * Checks a guided tour in which one location index selects the narration clip, title, text,
 * scripture panel and media panel. mainManager passes a chosen index on to audioController and
 * infoManager, and a marker held under a finger reaches the same panels through the camera's ray.
 * The play/pause button acts on narration and animation together. Each test builds a fresh world,
 * and tests that count scripture copies after a switch run a frame first, so that replaced copies
 * are gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "info/animationController.h"
#include "info/audioController.h"
#include "info/infoManager.h"
#include "info/infoPanelManager.h"
#include "info/mainManager.h"
#include "info/pointOfInterest.h"
#include "info/POIraycast.h"
#include "info/toggleImages.h"
#include "info/updateLocation.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/World.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// The guided tour of 14 locations: clip i is i+1 tenths of a second long,
// scripture panels on the even locations, a media panel each.
struct Tour {
    World w;
    audioController* audio = nullptr;
    AudioSource* source = nullptr;
    infoManager* info = nullptr;
    mainManager* manager = nullptr;
    Text* title = nullptr;
    Text* body = nullptr;
    Entity* scripture = nullptr;
    std::vector<Entity*> media;

    // No frame runs until the lists hold their 14 entries and the manager has both references,
    // because the first frame already selects location 13 and reads them.
    Tour() {
        Entity& gm = w.entity("GameManager");
        Entity& narrator = w.entity("TourNarrator");
        source = &narrator.addComponent<AudioSource>();
        audio = &narrator.addComponent<audioController>();
        // A clip holds 100 * (i + 1) samples at 1000 per second: clip 6 has 700 samples and lasts
        // 0.7 s.
        for (int i = 0; i < 14; ++i)
            audio->clips.emplace_back("clip" + std::to_string(i),
                                      std::make_shared<AudioClip>("clip" + std::to_string(i), 1, 1000,
                                                                  std::vector<float>(static_cast<size_t>(100 * (i + 1)), 0.2f)));
        Entity& panel = w.entity("InfoPanel");
        title = &w.entity("Title", &panel).addComponent<Text>();
        Entity& scroll = w.entity("Scroll", &panel);
        body = &w.entity("Body", &scroll).addComponent<Text>();
        scripture = &w.entity("Scripture");
        Entity& mediaRoot = w.entity("Media");
        info = &gm.addComponent<infoManager>();
        info->InfoPanel = &panel;
        info->ScripturePanel = scripture;
        auto& scenes = w.engine().scenes();
        for (int i = 0; i < 14; ++i) {
            info->InfoTitles.push_back("Location " + std::to_string(i));
            info->InfoTexts.push_back("Text " + std::to_string(i));
            Entity& m = w.entity("Media" + std::to_string(i), &mediaRoot);
            // Just the panel of location 13 starts active, which matches the location the tour
            // opens at.
            m.setActive(i == 13);
            media.push_back(&m);
            info->MediaPanels.emplace_back(&m);
            if (i % 2 == 0) {
                Entity& original = w.entity("Verse" + std::to_string(i));
                // A position unlike the default lets a test see that a copy keeps the local
                // placement of its template.
                original.transform().setLocalPosition({1, 2, 3});
                info->ScripturePanels.emplace_back("verse" + std::to_string(i), scenes.makeTemplate(original));
                // The template stands in for the object from here on, so the original leaves the
                // world and cannot be mistaken for a shown copy.
                w.engine().destroy(original);
            } else {
                // An empty entry keeps the list aligned: ScripturePanels[i] must belong to
                // location i, also for odd i.
                info->ScripturePanels.emplace_back();
            }
        }
        manager = &gm.addComponent<mainManager>();
        manager->myAudio = audio;
        manager->myInfo = info;
        w.step();
    }

    std::string clip() const { return source->clip() ? source->clip()->name() : ""; }
    // Skips children that are no longer alive, so a destroyed copy still listed under the parent
    // is not counted.
    int scriptureCopies() const {
        int alive = 0;
        for (int i = 0; i < scripture->childCount(); ++i) alive += scripture->child(i).alive() ? 1 : 0;
        return alive;
    }
};

}  // namespace

TEST(locationPanels, StartAtLocationThirteen) {
    Tour t;
    EXPECT_EQ(t.clip(), "clip13");
    ASSERT_EQ(t.scriptureCopies(), 0) << "location 13 has no scripture panel in this tour";
    EXPECT_TRUE(t.media[13]->activeSelf());
}

TEST(locationPanels, SelectingALocationSwitchesClipTextsScriptureAndMedia) {
    Tour t;
    t.manager->updateLocation(4, "Altar");
    EXPECT_EQ(t.clip(), "clip4");
    EXPECT_TRUE(t.source->isPlaying());
    EXPECT_EQ(t.audio->currentAudio, 4);
    EXPECT_EQ(t.title->text, "Location 4");
    EXPECT_EQ(t.body->text, "Text 4");
    EXPECT_FALSE(t.media[13]->activeSelf());
    EXPECT_TRUE(t.media[4]->activeSelf());
    ASSERT_EQ(t.scriptureCopies(), 1);
    Entity* first = t.info->tempScripturePanel.get();
    // The 2 is the y of the local position {1, 2, 3} given to each verse before its template was
    // made.
    EXPECT_EQ(first->transform().localPosition().y, 2.0f);

    // The same location again: media panel shown still, a fresh scripture copy.
    t.info->updateLocationIndex(4);
    EXPECT_TRUE(t.media[4]->activeSelf());
    // From here on the old pointer serves as an address to compare and must not be dereferenced,
    // since its copy has been replaced.
    EXPECT_NE(t.info->tempScripturePanel.get(), first);
    // The count waits for a frame, after which the old copy is gone and one remains.
    t.w.step();
    EXPECT_EQ(t.scriptureCopies(), 1);

    // A location without a scripture panel leaves the area empty.
    t.info->updateScriptures(5);
    t.w.step();
    EXPECT_EQ(t.scriptureCopies(), 0);
}

TEST(locationPanels, NarrationSwitch) {
    Tour t;
    t.manager->updateLocation(2, "");
    ASSERT_TRUE(t.source->isPlaying());
    // The logged value is the state before the switch: turning narration off logs "Audio is True",
    // turning it on again logs "Audio is False".
    t.audio->toggleAudio();
    EXPECT_TRUE(t.w.log().contains("Audio is True"));
    EXPECT_FALSE(t.source->isPlaying());
    EXPECT_FALSE(t.audio->audioOn);
    // Off: a location change switches texts and clip, plays nothing.
    t.manager->updateLocation(3, "");
    EXPECT_EQ(t.clip(), "clip3");
    EXPECT_EQ(t.title->text, "Location 3");
    EXPECT_FALSE(t.source->isPlaying());
    // On again: nothing starts until asked.
    t.audio->toggleAudio();
    EXPECT_TRUE(t.w.log().contains("Audio is False"));
    EXPECT_FALSE(t.source->isPlaying());
    t.audio->playCurrentAudio();
    EXPECT_TRUE(t.source->isPlaying());

    // jumpToAudio plays its clip and keeps currentAudio.
    t.audio->changeAudio(2);
    t.audio->jumpToAudio(5);
    EXPECT_EQ(t.clip(), "clip5");
    EXPECT_TRUE(t.source->isPlaying());
    EXPECT_EQ(t.audio->currentAudio, 2);
}

TEST(locationPanels, PlayPausePausesAndResumesNarrationAndAnimationTogether) {
    Tour t;
    Entity& play = t.w.entity("PlayImage");
    // Hidden play image and visible pause image are the state while narration runs; each
    // toggleObjects() call swaps the two.
    play.setActive(false);
    Entity& pause = t.w.entity("PauseImage");
    Entity& animated = t.w.entity("Animated");
    auto& animator = animated.addComponent<Animator>();
    auto& anims = t.w.entity("Animations").addComponent<animationController>();
    // All 14 slots exist but just slot 6 is filled, so location 7 can be chosen later as one
    // without an animated object.
    anims.animations.resize(14);
    anims.animations[6] = &animated;
    auto& button = t.w.entity("PlayPause").addComponent<toggleImages>();
    button.playImage = &play;
    button.pauseImage = &pause;
    button.gameAudio = t.audio;
    button.myAnimations = &anims;

    anims.changeCurrentAnimation(6);
    anims.playAnimation();
    t.audio->jumpToAudio(6);
    // Clip 6 lasts 0.7 s, so 0.1 s of playing leaves it far from its end and the pause below
    // really interrupts it.
    t.w.stepSeconds(0.1);
    EXPECT_TRUE(animator.getBool("start"));

    button.toggleObjects();
    EXPECT_TRUE(play.activeSelf());
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_FALSE(t.source->isPlaying());
    // Pausing freezes the animator at speed 0 and leaves the object visible, unlike
    // hideAnimation(), which clears "start" and deactivates the object.
    EXPECT_EQ(animator.speed(), 0.0f);
    EXPECT_TRUE(animated.activeSelf());
    EXPECT_FALSE(button.userWantsAudio());
    // The 0.1 s that pass while paused must not move this position, or the narration would skip
    // ahead on resuming.
    const double at = t.source->time();
    t.w.stepSeconds(0.1);

    button.toggleObjects();
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_FALSE(play.activeSelf());
    EXPECT_TRUE(t.source->isPlaying());
    EXPECT_NEAR(t.source->time(), at, 1e-9) << "resumed where it paused";
    EXPECT_EQ(animator.speed(), 1.0f);

    // A location without an animated object: narration and images still switch.
    anims.changeCurrentAnimation(7);
    button.toggleObjects();
    EXPECT_FALSE(t.source->isPlaying());
    EXPECT_TRUE(play.activeSelf());
    anims.changeCurrentAnimation(6);
    anims.hideAnimation();
    EXPECT_FALSE(animator.getBool("start"));
    EXPECT_FALSE(animated.activeSelf());

    // The argument says whether the device may sleep: false keeps the screen on, true returns to
    // the system setting.
    anims.changeSleepMode(false);
    EXPECT_EQ(t.w.input().screen().sleepTimeout, sleepTimeoutNeverSleep);
    anims.changeSleepMode(true);
    EXPECT_EQ(t.w.input().screen().sleepTimeout, sleepTimeoutSystemSetting);
}

TEST(locationPanels, TabButtonsAndLocationLabel) {
    World w;
    auto& tabs = w.entity("Tabs").addComponent<infoPanelManager>();
    tabs.chosenColor = Color{1, 0, 0, 1};
    tabs.defaultColor = Color{0, 0, 1, 1};
    std::vector<Image*> images;
    std::vector<Text*> labels;
    for (int i = 0; i < 3; ++i) {
        Entity& b = w.entity("Tab" + std::to_string(i));
        images.push_back(&b.addComponent<Image>());
        labels.push_back(&w.entity("Label", &b).addComponent<Text>());
        tabs.buttons.emplace_back(&b);
    }
    // The order must match tabs.buttons, because the loop below expects call i to choose tab i.
    const std::vector<std::function<void()>> shows = {[&] { tabs.showInfoPanel(); }, [&] { tabs.showMediaPanel(); },
                                                      [&] { tabs.showScripturePanel(); }};
    for (int chosen = 0; chosen < 3; ++chosen) {
        shows[static_cast<size_t>(chosen)]();
        for (int i = 0; i < 3; ++i) {
            // The chosen tab differs in two ways, an enabled image and a label in chosenColor;
            // checking all three tabs after each call also proves that the previous choice was
            // undone.
            EXPECT_EQ(images[static_cast<size_t>(i)]->enabled(), i == chosen);
            EXPECT_EQ(labels[static_cast<size_t>(i)]->color, i == chosen ? tabs.chosenColor : tabs.defaultColor);
        }
    }
    Entity& label = w.entity("LocationName");
    label.addComponent<Text>();
    // The text goes to the Text on the same entity, which is why that component is added first.
    label.addComponent<updateLocation>().updateLocationText("The gate");
    EXPECT_EQ(label.getComponent<Text>()->text, "The gate");
}

// A finger held on a marker reports the location every frame until the marker hides.
TEST(pointOfInterest, HeldFingerReportsEachFrameUntilTheMarkerHides) {
    Tour t;
    t.w.input().screen().width = 1000;
    t.w.input().screen().height = 500;
    Entity& cam = t.w.entity("MainCamera");
    cam.addComponent<Camera>();
    cam.addComponent<POIraycast>();
    Entity& marker = t.w.entity("Marker");
    marker.transform().setPosition({0, 0, 20});
    auto& animator = marker.addComponent<Animator>();
    // The marker needs a real controller with a "Scaled" state, as the test reads from the
    // animator that the touch has put it there.
    animator.setRuntimeAnimatorController(Asset<AnimatorController>(
        "marker.controller",
        AnimatorController::parse(R"({"layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Scaled"}]}]})",
                                  "marker.controller", &t.w.engine().assets())));
    Entity& hit = t.w.entity("Hit", &marker);
    hit.addComponent<BoxCollider>();
    auto& poi = hit.addComponent<pointOfInterest>();
    poi.POIindex = 6;
    poi.locationName = "Basin";
    t.w.step();
    // The test never assigns myGameManager; the marker has it after its first frame, so the touch
    // must come after this step.
    EXPECT_EQ(poi.myGameManager.get(), t.w.engine().find("GameManager"));

    // The middle of the 1000 x 500 screen looks straight along +z, where the marker stands 20
    // units away.
    t.w.touchDown(0, {500, 250});
    t.w.step();
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Scaled"));
    EXPECT_EQ(t.title->text, "Location 6");
    int reports = 0;
    const double firstHit = t.w.now();
    // The limit of 2 s ends the loop even if the marker never hides, so the test fails instead of
    // hanging.
    while (marker.activeSelf() && t.w.now() < firstHit + 2) {
        // Clearing the title before each frame means that "Location 6" can only come from a report
        // made in that frame.
        t.title->text.clear();
        t.w.step();
        if (t.title->text == "Location 6") ++reports;
    }
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_NEAR(t.w.now() - firstHit, 0.8, 0.03);
    // At 0.02 s a frame, 0.8 s is about 40 frames; the bound of 30 leaves some slack while ruling
    // out a single report.
    EXPECT_GE(reports, 30);

    // Two fingers are ignored.
    Tour t2;
    t2.w.input().screen().width = 1000;
    t2.w.input().screen().height = 500;
    Entity& cam2 = t2.w.entity("MainCamera");
    cam2.addComponent<Camera>();
    cam2.addComponent<POIraycast>();
    Entity& marker2 = t2.w.entity("Marker");
    marker2.transform().setPosition({0, 0, 20});
    Entity& hit2 = t2.w.entity("Hit", &marker2);
    hit2.addComponent<BoxCollider>();
    hit2.addComponent<pointOfInterest>().POIindex = 6;
    t2.w.step();
    t2.w.touchDown(0, {500, 250});
    // The first finger rests where it hit the marker above, so the second finger alone makes the
    // difference.
    t2.w.touchDown(1, {100, 100});
    t2.w.step(5);
    // Starting the tour leaves the title empty, so an empty title after five frames shows that no
    // location was reported.
    EXPECT_EQ(t2.title->text, "");
    EXPECT_TRUE(marker2.activeSelf());
}
