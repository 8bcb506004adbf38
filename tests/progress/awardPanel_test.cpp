/*
 * Checks what the award panel shows and does when it is opened for an artifact, a badge, a trophy
 * or an unlocked zone, and what the separate zone unlock panel shows. Apart from the last test,
 * each case builds an AwardScene, starts it and then drives it through its badges object, through
 * raw key presses or by recording names. Results are read back from the scene's texts, pictures,
 * tweens and log. Anything timed, such as the reveal, needs the scene's world to be stepped, while
 * the panel's content is already in place when the opening call returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "progress/AwardFixture.h"
#include "progress/ZoneUnlock.h"

using namespace sanctuary;
using sanctuary::test::AwardScene;
using sanctuary::test::sprite;

namespace {

// A snapshot of what the player would see, with pictures held as sprite names so that a table row
// can spell them out as plain strings.
struct PanelShows {
    std::string title;
    std::string picture;
    std::string description;
    std::string label;
    bool blackLabel;
    std::string buttonSprite;
};

// The button's picture is looked up as the Image on the button's own entity, so a row's
// buttonSprite tells which background the collect button got. The label colour is reduced to black
// or not black.
PanelShows shown(const AwardScene& s) {
    return {s.title->text,
            s.pictureName(s.picture),
            s.description->text,
            s.label->text,
            s.label->color == Color::black(),
            s.pictureName(s.button->entity().getComponent<Image>())};
}

}  // namespace

// Runs one table row per section string. In the rows whose description names a level, the text
// shows the passed level plus one: level 3 with "Badge Earned3!" gives "Level 4". Artifact and
// trophy rows pair a black label with the dark button, badge and zone rows a non-black label with
// the light one.
TEST(awardPanel, EachSectionFillsItsTitlePictureTextAndButton) {
    struct Case {
        const char* section;
        const char* artifact;
        int level;
        PanelShows expected;
    };
    const Case cases[] = {
        {"Artifact", "Rod of Aaron", 2,
         {"Artifact Found!", "Rod of Aaron",
          "Congratulations! You have found the Rod of Aaron!\nCollect all artifacts to restore the Ark of the Covenant.",
          "COLLECT", true, "button-dark"}},
        {"Badge Earned1!", "", 0,
         {"Badge Earned!", "award-badge1", "Outstanding! You found 5 info dots for Level 1", "COLLECT", false, "button-light"}},
        {"Badge Earned2!", "", 1,
         {"Badge Earned!", "award-badge2", "Sweet! You found 15 info dots for Level 2", "COLLECT", false, "button-light"}},
        {"Badge Earned3!", "", 3,
         {"Badge Earned!", "award-badge3", "Awesome! You found 25 info dots for Level 4", "COLLECT", false, "button-light"}},
        {"Bronze Trophy Earned!", "", 0,
         {"Bronze Trophy Earned!", "award-bronze",
          "Hallelujah! You're a scholar, you have found half the dots for Level 1", "COLLECT", true, "button-dark"}},
        {"Silver Trophy Earned!", "", 2,
         {"Silver Trophy Earned!", "award-silver",
          "Hallelujah! You're a scholar, you have found 60 dots for Level 3", "COLLECT", true, "button-dark"}},
        {"Gold Trophy Earned!", "", 1,
         {"Gold Trophy Earned!", "award-gold",
          "Hallelujah! You're a scholar, you have found all of the dots for Level 2", "COLLECT", true, "button-dark"}},
        // The zone row keeps the picture that was there.
        {"Zone 2 Unlocked", "", 1,
         {"Zone 2 Unlocked", "before",
          "Your world just got bigger. Find more info points, earn\nmore badges and find the missing artifact!",
          "GO EXPLORE", false, "button-light"}},
        // A section that matches no row changes nothing.
        {"Badge Earned4!", "", 1, {"before", "before", "before", "before", true, "before"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // A fresh scene for each row, so content filled in by one section can't make the next one
        // pass.
        AwardScene s;
        s.start();
        // Marker values go in after the start and before the call, so whatever still reads
        // "before" was not touched. The zone row relies on this for its picture, and the row
        // without a match for everything.
        s.title->text = s.description->text = s.label->text = "before";
        // Starting from black means a badge or zone row passes only if the call really changes the
        // colour; the unmatched row expects true because black simply stays.
        s.label->color = Color::black();
        s.picture->sprite = sprite("before");
        s.button->entity().getComponent<Image>()->sprite = sprite("before");
        s.badges.artifactNameLocal = "unchanged";
        // No row passes 9 as its level, so a 9 afterwards means the zone was not handed over.
        s.badges.zoneLocal = 9;

        s.badges.openAwardPanel(c.artifact, c.section, c.level);
        PanelShows got = shown(s);
        EXPECT_EQ(got.title, c.expected.title);
        EXPECT_EQ(got.picture, c.expected.picture);
        EXPECT_EQ(got.description, c.expected.description);
        EXPECT_EQ(got.label, c.expected.label);
        EXPECT_EQ(got.blackLabel, c.expected.blackLabel);
        EXPECT_EQ(got.buttonSprite, c.expected.buttonSprite);
        // Every filling row hands the name and zone over to the collect routine.
        bool filled = c.expected.title != "before";
        EXPECT_EQ(s.badges.artifactNameLocal, filled ? c.artifact : "unchanged");
        EXPECT_EQ(s.badges.zoneLocal, filled ? c.level : 9);
        // Every call opens the panel, whether a row matched or not.
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_TRUE(s.world.log().contains("Play Animation"));
    }
}

// The first call fills the panel with a known artifact, so the second has old content to leave in
// place. The second passes level 1, yet zoneLocal must stay 2, the value from the first call.
TEST(awardPanel, AnArtifactWithoutAPictureOpensWithThePreviousContentAndHandsNothingOver) {
    AwardScene s;
    s.start();
    s.badges.openAwardPanel("Rod of Aaron", "Artifact", 2);
    // Closes the panel between the two calls; otherwise the last check would hold even if the
    // second call opened nothing.
    s.badges.disableAnimEnableMenu();
    s.badges.openAwardPanel("Golden Calf", "Artifact", 1);
    EXPECT_TRUE(s.world.log().contains("openawedPanel: Golden Calf"));
    EXPECT_EQ(s.title->text, "Artifact Found!");
    EXPECT_EQ(s.pictureName(s.picture), "Rod of Aaron");
    EXPECT_EQ(s.badges.artifactNameLocal, "Rod of Aaron");
    EXPECT_EQ(s.badges.zoneLocal, 2);
    EXPECT_TRUE(s.panel->activeSelf());
}

TEST(awardPanel, OpeningHidesTheMenuAndClosesBothSidePanelsAndClosingBringsTheMenuBack) {
    AwardScene s;
    s.start();
    // Both side panels are opened first so that their closing can be observed. For the left one
    // the flag and the tween are set separately, and both are checked after the award panel opens.
    s.right->activateInfo();
    s.left->setPanelOpen(true);
    s.leftTween->open();
    ASSERT_TRUE(s.infoTween->isOpen());

    s.badges.openAwardPanel("", "Badge Earned1!", 0);
    for (Entity* item : s.menuItems) EXPECT_FALSE(item->activeSelf()) << item->name();
    // The info panel and the background it shares close; the left panel too.
    EXPECT_FALSE(s.right->infoPanelOn);
    EXPECT_FALSE(s.infoTween->isOpen());
    EXPECT_FALSE(s.rightBackground->isOpen());
    EXPECT_TRUE(s.world.log().contains("info panel on and closing"));
    EXPECT_FALSE(s.left->panelOpen);
    EXPECT_FALSE(s.leftTween->isOpen());
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_TRUE(s.backgroundTween->isOpen());

    s.badges.disableAnimEnableMenu();
    for (Entity* item : s.menuItems) EXPECT_TRUE(item->activeSelf()) << item->name();
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_FALSE(s.backgroundTween->isOpen());
    EXPECT_FALSE(s.contentTween->isOpen());
}

// Measures the two waits of the reveal one after the other: 0.2 s from opening to the title, then
// 0.5 s from the title to the description, so the description comes about 0.7 s after opening.
TEST(awardPanel, RevealShowsBackgroundAndTitleAfterAFifthOfASecondThenTheDescription) {
    AwardScene s(std::vector<int>{40, 20, 10, 8});
    s.start();
    s.badges.openAwardPanel("", "Silver Trophy Earned!", 0);
    Entity& background = s.backgroundPicture->entity();
    Entity& titleObject = s.title->entity();
    Entity& descriptionObject = s.description->entity();
    // Hidden when the panel opens.
    EXPECT_FALSE(background.activeSelf());
    EXPECT_FALSE(titleObject.activeSelf());
    EXPECT_FALSE(descriptionObject.activeSelf());
    EXPECT_FALSE(s.contentTween->isOpen());

    // Times are taken from the world's clock, which the steps advance, so the test doesn't depend
    // on real time. The waiting loops give up after one second, so a reveal that never comes fails
    // the checks instead of hanging. The 1e-6 absorbs floating-point rounding.
    double opened = s.world.now();
    s.world.stepSeconds(0.1);
    EXPECT_FALSE(titleObject.activeSelf());
    while (!titleObject.activeSelf() && s.world.now() - opened < 1) s.world.step();
    EXPECT_GE(s.world.now() - opened, 0.2 - 1e-6);
    EXPECT_TRUE(background.activeSelf());
    EXPECT_TRUE(s.contentTween->isOpen());
    EXPECT_FALSE(descriptionObject.activeSelf());
    double titled = s.world.now();
    while (!descriptionObject.activeSelf() && s.world.now() - titled < 1) s.world.step();
    EXPECT_GE(s.world.now() - titled, 0.5 - 1e-6);
    // The extra 0.05 s leaves room for the wait ending between two steps, since the change is only
    // seen after a whole step.
    EXPECT_LT(s.world.now() - titled, 0.5 + 0.05);
}

TEST(awardPanel, KeysFAndAOpenTheJarOfMannaAndRunTheReveal) {
    AwardScene s;
    s.start();
    s.world.input().rawKey("F", true);
    s.world.step();
    s.world.input().rawKey("F", false);
    EXPECT_EQ(s.title->text, "Artifact Found!");
    EXPECT_EQ(s.badges.artifactNameLocal, "Jar of Manna");
    EXPECT_EQ(s.badges.zoneLocal, 0);
    // One second outlasts the 0.7 s reveal started by F, so it can't switch the title back on
    // later.
    s.world.stepSeconds(1);
    // With the title hidden by hand, only the reveal started by A can show it again; the 0.3 s
    // stepped below covers its 0.2 s wait.
    s.title->entity().setActive(false);
    s.world.input().rawKey("A", true);
    s.world.step();
    s.world.input().rawKey("A", false);
    s.world.stepSeconds(0.3);
    EXPECT_TRUE(s.title->entity().activeSelf());
}

// Starts with only zone ONE's 10 dots in the total. Three names go to zone TWO while it is still
// closed, then five to zone ONE, which is half its dots and opens zone TWO. The score becomes 5 +
// 3 = 8 over 10 + 20 = 30; the dots of the last two zones stay out.
TEST(awardPanel, RunningScoreIsTheNamesOfAllZonesOverTheDotsOfTheOpenZones) {
    AwardScene s({10, 20, 10, 8});
    s.start();
    EXPECT_EQ(s.score->text, "0/10");
    s.recordNames(1, 3, "court");
    s.recordNames(0, 5);  // bronze: zone TWO's 20 dots join
    s.world.step();
    EXPECT_EQ(s.score->text, "8/30");
}

// Unlike the level passed to openAwardPanel, the number here is shown unchanged: 3 gives "Zone 3
// Unlocked".
TEST(ZoneUnlock, FillsTheZoneNumberAsPassedWithAWhiteGoExploreButton) {
    sanctuary::test::World w;
    Entity& panel = w.entity("ZonePanel");
    auto& zone = panel.addComponent<ZoneUnlock>();
    Text& title = w.entity("Title", &panel).addComponent<Text>();
    Text& text = w.entity("Text", &panel).addComponent<Text>();
    Entity& buttonObject = w.entity("Button", &panel);
    Image& buttonImage = buttonObject.addComponent<Image>();
    zone.collectButton = buttonObject.addComponent<Button>();
    Text& label = w.entity("Label", &buttonObject).addComponent<Text>();
    // Black beforehand, so the white checked below has to come from opening the panel.
    label.color = Color::black();
    zone.artifaceTitle = title;
    zone.artifaceDescription = text;
    zone.ButtonSprite = sprite("button-light");
    w.step();  // the label is taken from the button's first child

    zone.openZoneUnlockPanel(3);
    EXPECT_EQ(title.text, "Zone 3 Unlocked");
    EXPECT_EQ(text.text,
              "Your world just got bigger. Find more info points, earn\nmore badges and find the missing artifact!");
    EXPECT_EQ(label.text, "GO EXPLORE");
    EXPECT_EQ(label.color, Color::white());
    // Stops the test here if no sprite was set, because the next line reads through it.
    ASSERT_TRUE(buttonImage.sprite);
    EXPECT_EQ(buttonImage.sprite->name, "button-light");
}
