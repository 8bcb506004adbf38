/*
 * Counts the names found in four zones, gives each zone its badges and trophies, and shows them on
 * a board and in a pop-up panel. A find enters through renew(), which counts it, lets
 * checkStatus() and updateZone() give at most one award per zone, and saves. An award opens the
 * panel, and its collect button leads through collect() back to renew(). Counts and flags live in
 * PlayerData, while the names live in sets that SaveGame() and LoadGame() copy to and from it.
 * onStart() has to find the PlayerData before the other steps can work.
 */
#include "progress/BadgeManager.h"

#include <array>
#include <stdexcept>

#include "info/leftPanelManager.h"
#include "info/rightPanelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/Text.h"
#include "progress/PlayerData.h"
#include "progress/SaveFile.h"
#include "progress/badgeManagerFixes.h"
#include "progress/currentPlayerManager.h"

namespace sanctuary {

namespace {

// The eight fields of one zone in the award record.
struct ZoneRecord {
    // The members refer straight into PlayerData: a write through a record changes the data that
    // SaveGame() writes, and a record must not outlive its PlayerData.
    int32_t& score;
    int32_t& dots;
    bool& bronze;  // fiftyPerc
    bool& gold;    // oneHundredPerc
    bool& firstBadge;
    bool& secondBadge;
    bool& thirdBadge;
    bool& silver;
};

// The initialisers must follow the member order of ZoneRecord. Six of them are bools, so two
// swapped ones would still compile. Any number other than 0 to 2 gives the fourth zone, so callers
// check the range first.
ZoneRecord zoneRecord(PlayerData& d, int zone) {
    switch (zone) {
        case 0:
            return {d.currentZone1Score, d.zone1DotsNum, d.fiftyPercZone1, d.oneHundredPercZone1,
                    d.oneStarZone1,      d.twoStarZone1, d.threeStarZone1, d.silverZone1};
        case 1:
            return {d.currentZone2Score, d.zone2DotsNum, d.fiftyPercZone2, d.oneHundredPercZone2,
                    d.oneStarZone2,      d.twoStarZone2, d.threeStarZone2, d.silverZone2};
        case 2:
            return {d.currentZone3Score, d.zone3DotsNum, d.fiftyPercZone3, d.oneHundredPercZone3,
                    d.oneStarZone3,      d.twoStarZone3, d.threeStarZone3, d.silverZone3};
        default:
            return {d.currentZone4Score, d.zone4DotsNum, d.fiftyPercZone4, d.oneHundredPercZone4,
                    d.oneStarZone4,      d.twoStarZone4, d.threeStarZone4, d.silverZone4};
    }
}

// The awards of a zone in priority order: the first whose condition holds and
// whose flag is still false is given.
enum class Award { Gold, Silver, Bronze, ThirdBadge, SecondBadge, FirstBadge };

struct AwardRow {
    Award award;
    const char* section;
    int boardPicture;  // index into badgeSprites
};

// The row order is the priority, and FirstBadge must stay last because updateZone() reads the last
// flag as the first badge. Each section text must also match a row of awardSections, where
// openAwardPanel() looks up the panel's content.
constexpr std::array<AwardRow, 6> awardTable{{
    {Award::Gold, "Gold Trophy Earned!", 5},
    {Award::Silver, "Silver Trophy Earned!", 4},
    {Award::Bronze, "Bronze Trophy Earned!", 3},
    {Award::ThirdBadge, "Badge Earned3!", 2},
    {Award::SecondBadge, "Badge Earned2!", 1},
    {Award::FirstBadge, "Badge Earned1!", 0},
}};

// The record is const but its members are references, so the flag returned can still be written;
// updateZone() and reset() rely on this.
bool& flagOf(const ZoneRecord& r, Award a) {
    switch (a) {
        case Award::Gold: return r.gold;
        case Award::Silver: return r.silver;
        case Award::Bronze: return r.bronze;
        case Award::ThirdBadge: return r.thirdBadge;
        case Award::SecondBadge: return r.secondBadge;
        default: return r.firstBadge;
    }
}

// The shares are taken in double precision. A zone without dots has no share at
// all: its bronze and gold trophies are never given (dividing by zero would give
// an infinite share and the bronze trophy at the first name).
bool conditionHolds(Award a, int32_t count, int32_t dots) {
    // Silver and the badges need an exact count, while bronze holds from half the dots on. With 30
    // dots a count of 15 meets both Bronze (15 / 30 = 0.5) and SecondBadge: bronze is given first,
    // and the badge follows if the zone is updated again while the count is still 15.
    switch (a) {
        case Award::Gold: return dots > 0 && static_cast<double>(count) / dots == 1.0;
        case Award::Silver: return count == 60;
        case Award::Bronze: return dots > 0 && static_cast<double>(count) / dots >= 0.5;
        case Award::ThirdBadge: return count == 25;
        case Award::SecondBadge: return count == 15;
        default: return count == 5;
    }
}

// A child of a fixed board or panel layout; a missing one is a scene error that
// ends the step.
Entity& layoutChild(Entity& parent, int index) {
    // Only the upper bound is checked; the callers pass fixed indices from 0 to 3.
    if (index >= parent.childCount())
        throw std::runtime_error("\"" + parent.name() + "\" has no child " + std::to_string(index));
    return parent.child(index);
}

// One row of the panel's section table.
struct PanelSection {
    // The key that openAwardPanel() compares with its section argument.
    const char* section;
    // Shown to the player and read back by collect() to tell what the panel is offering, so an
    // award's title must differ from "Artifact Found!" and "Zone 2 Unlocked".
    const char* title;
    int awardPicture;  // index into awardSprites
    // The zone number counted from 1 is appended directly, so the text has to end with a space.
    const char* descriptionStart;
};

constexpr std::array<PanelSection, 6> awardSections{{
    {"Badge Earned1!", "Badge Earned!", 0, "Outstanding! You found 5 info dots for Level "},
    {"Badge Earned2!", "Badge Earned!", 1, "Sweet! You found 15 info dots for Level "},
    {"Badge Earned3!", "Badge Earned!", 2, "Awesome! You found 25 info dots for Level "},
    {"Bronze Trophy Earned!", "Bronze Trophy Earned!", 3,
     "Hallelujah! You're a scholar, you have found half the dots for Level "},
    {"Silver Trophy Earned!", "Silver Trophy Earned!", 4,
     "Hallelujah! You're a scholar, you have found 60 dots for Level "},
    {"Gold Trophy Earned!", "Gold Trophy Earned!", 5,
     "Hallelujah! You're a scholar, you have found all of the dots for Level "},
}};

constexpr const char* zoneText =
    "Your world just got bigger. Find more info points, earn\nmore badges and find the missing artifact!";

// An unset reference is skipped here and in the two helpers below, so one missing object does not
// stop the rest of a panel update.
void setActive(const Ref<Entity>& e, bool active) {
    if (Entity* x = e.get()) x->setActive(active);
}

template <class T>
void setObjectActive(const Ref<T>& c, bool active) {
    // Switches the whole entity that carries the component, not just the component.
    if (T* x = c.get()) x->entity().setActive(active);
}

void setText(const Ref<Text>& t, const std::string& value) {
    if (Text* x = t.get()) x->text = value;
}

}  // namespace

// The name sets are not listed here; they are kept through the lists in PlayerData. The running
// reveal is left out as well.
void BadgeManager::describe(Fields& f) {
    f.field("ui", ui);
    f.field("data", data);
    f.field("zone1InfoDot", zone1InfoDot);
    f.field("zone2InfoDot", zone2InfoDot);
    f.field("zone3InfoDot", zone3InfoDot);
    f.field("zone4InfoDot", zone4InfoDot);
    f.field("badgeIcons", badgeIcons);
    f.field("artifactIcons", artifactIcons);
    f.field("badgeSprites", badgeSprites);
    f.field("artifactsName", artifactsName);
    f.field("badgesName", badgesName);
    f.field("badgesNameCounter", badgesNameCounter);
    f.field("cam", cam);
    f.field("cameraOldPosition", cameraOldPosition);
    f.field("cameraPosition", cameraPosition);
    f.field("artifactPanel", artifactPanel);
    f.field("img", img);
    f.field("BackgroundImg", BackgroundImg);
    f.field("movieImg", movieImg);
    f.field("artifaceTitle", artifaceTitle);
    f.field("artifaceDescription", artifaceDescription);
    f.field("collectButton", collectButton);
    f.field("collectButtonText", collectButtonText);
    f.field("buttonSprites", buttonSprites);
    f.field("artifactSprites", artifactSprites);
    f.field("awardSprites", awardSprites);
    f.field("backgroundTween", backgroundTween);
    f.field("contentTween", contentTween);
    f.field("titleAnimator", titleAnimator);
    f.field("descriptionAnimator", descriptionAnimator);
    f.field("backgroundImgAnimator", backgroundImgAnimator);
    f.field("leftPanel", leftPanel);
    f.field("SettingButton", SettingButton);
    f.field("ViewButton", ViewButton);
    f.field("SearchButton", SearchButton);
    f.field("joystick", joystick);
    f.field("score", score);
    f.field("artifactNameLocal", artifactNameLocal);
    f.field("zoneLocal", zoneLocal);
}

void BadgeManager::operations(Operations& o) {
    o.add("renew", this, &BadgeManager::renew);
    o.add("checkStatus", this, &BadgeManager::checkStatus);
    o.add("reset", this, &BadgeManager::reset);
    o.add("SaveGame", this, &BadgeManager::SaveGame);
    o.add("LoadGame", this, &BadgeManager::LoadGame);
    o.add("openAwardPanel", this, &BadgeManager::openAwardPanel);
    o.add("menuItemVisiable", this, &BadgeManager::menuItemVisiable);
    o.add("disableAnimEnableMenu", this, &BadgeManager::disableAnimEnableMenu);
    // playPanelAnimation() returns a Routine, which has to be handed to startRoutine(), so it is
    // wrapped instead of bound like the others.
    o.add("playPanelAnimation", [this] { startRoutine(playPanelAnimation()); });
    o.add("playOpenZoneMovie", this, &BadgeManager::playOpenZoneMovie);
    o.add("collectButtonPressed", this, &BadgeManager::collectButtonPressed);
}

void BadgeManager::onCreate() {
    if (!instance) {
        instance = Ref<BadgeManager>(this);
    } else if (instance.get() != this) {
        // Another manager already exists, so this one goes with its whole entity and the first
        // keeps its sets and record.
        runtime().destroy(entity());
        return;
    }
    runtime().dontDestroyOnLoad(entity());
}

void BadgeManager::onDestroy() {
    if (!instance) instance.reset();
}

// As in zoneRecord(), any number other than 0 to 2 means the fourth zone.
NameSet& BadgeManager::zoneSet(int zone) {
    switch (zone) {
        case 0: return zone1Set;
        case 1: return zone2Set;
        case 2: return zone3Set;
        default: return zone4Set;
    }
}

void BadgeManager::onStart() {
    Entity* carrier = ui.get();
    data = Ref<PlayerData>(carrier ? carrier->getComponent<PlayerData>() : nullptr);
    PlayerData* d = data.get();
    if (!d) throw std::runtime_error("BadgeManager: the ui object carries no PlayerData");

    const Ref<Entity>* parents[4] = {&zone1InfoDot, &zone2InfoDot, &zone3InfoDot, &zone4InfoDot};
    // Every child of a zone's parent object counts as one dot. A zone without a parent gets 0
    // dots, which rules out its bronze and gold trophies in conditionHolds().
    for (int z = 0; z < 4; ++z) {
        Entity* parent = parents[z]->get();
        zoneRecord(*d, z).dots = parent ? parent->childCount() : 0;
    }
    // The total covers the opened zones, at first just zone 1. Each bronze trophy of the first
    // three zones adds the next zone's dots: with 40 and 50 dots it goes from 40 to 90.
    d->totalScore = d->zone1DotsNum;
    for (int i = 0; i < 4 && i < static_cast<int>(badgeIcons.size()); ++i)
        if (Entity* icon = badgeIcons[static_cast<size_t>(i)].get())
            if (Text* count = layoutChild(*icon, 2).getComponent<Text>())
                count->text = "0/" + std::to_string(zoneRecord(*d, i).dots);

    LoadGame();
    // The zone progress itself is not saved: open the zones that the saved record
    // had opened, so a restart does not shut the player out of them again. Only
    // raised, never lowered, so a progress the full check raises further stays.
    if (currentPlayerManager* players = currentPlayerManager::instance.get())
        if (d->zoneLevel > players->getPlayerStatus()) players->updatePlayerStatus(d->zoneLevel);
    // Runs after loading so that the check and the board work from the restored record.
    checkStatus(-1);
}

void BadgeManager::onUpdate() {
    Input& input = runtime().service<Input>();
    // Each press of D feeds the next entry of badgesName to the first zone; past the end of the
    // list the key does nothing.
    if (input.getKeyDown("D") && badgesNameCounter >= 0 &&
        badgesNameCounter < static_cast<int32_t>(badgesName.size())) {
        renew(badgesName[static_cast<size_t>(badgesNameCounter)], 0);
        ++badgesNameCounter;
    }
    if (input.getKey("R")) reset();
    if (input.getKeyDown("F")) openAwardPanel("Jar of Manna", "Artifact", 0);
    if (input.getKeyDown("A")) startReveal();

    // Rebuilt on every update, so the methods that change a score need not touch this text.
    if (Text* text = score.get())
        if (PlayerData* d = data.get())
            text->text = std::to_string(d->currentZone1Score + d->currentZone2Score + d->currentZone3Score +
                                        d->currentZone4Score) +
                         "/" + std::to_string(d->totalScore);
}

// Counts a name once per zone, then checks for awards and saves. An empty name or a zone without a
// board icon adds nothing, but the check and the save still run; collect() uses this after an
// award, whose name is empty, so that another award due at the same count can follow.
void BadgeManager::renew(const std::string& name, int zone) {
    PlayerData* d = data.get();
    if (!d) throw std::runtime_error("BadgeManager.renew: no award record");
    // The score goes up only when the set accepts the name as new, which keeps repeated finds from
    // counting twice.
    if (zone < static_cast<int>(badgeIcons.size()) && !name.empty() && zone >= 0 && zone <= 3)
        if (zoneSet(zone).add(name)) ++zoneRecord(*d, zone).score;
    // Checked before saving, so that an award given now is in the file as well.
    checkStatus(zone);
    SaveGame();
}

// Takes a zone from 0 to 3, or -1 for a full check. Any other number just refreshes the board.
void BadgeManager::checkStatus(int zone) {
    PlayerData* d = data.get();
    if (!d) throw std::runtime_error("BadgeManager.checkStatus: no award record");
    Log& log = runtime().log();
    log.info("checking status");
    switch (zone) {
        case 0:
            log.info("updateCheck zone {0}", 0);
            updateZone(0);
            break;
        case 1:
        case 2:
        case 3: updateZone(zone); break;
        case -1:
            updateZone(0);
            log.info("checking status with case -1");
            if (badgeManagerFixes* fixes = entity().getComponent<badgeManagerFixes>())
                fixes->checkZoneStatus(1, d->currentZone1Score);
            // No award condition holds at a count of 0, so a later zone without finds is passed
            // over.
            for (int z = 1; z <= 3; ++z)
                if (zoneRecord(*d, z).score >= 1) updateZone(z);
            break;
        default: break;
    }
    // Comes last because updateZone() may have raised zoneLevel, and the board should show the
    // newly opened zone at once.
    refreshBoard();
}

// Expects the award record to be set and zone to be 0 to 3; checkStatus() sees to both.
void BadgeManager::updateZone(int zone) {
    PlayerData& d = *data.get();
    ZoneRecord record = zoneRecord(d, zone);
    // The update works from the record as it stands when it starts: the award it
    // gives shows on the board at the zone's next update.
    const int32_t count = record.score;
    const int32_t dots = record.dots;
    bool flagsAtStart[awardTable.size()];
    // These copies serve the award loop and the board alike. Reading the live flags further down
    // would show an award in the same update that gives it.
    for (size_t i = 0; i < awardTable.size(); ++i) flagsAtStart[i] = flagOf(record, awardTable[i].award);

    Log& log = runtime().log();
    log.info("updateBadgeStatus zone {0}", zone);
    log.info("currentScore: {0}", count);

    for (size_t i = 0; i < awardTable.size(); ++i) {
        const AwardRow& row = awardTable[i];
        if (flagsAtStart[i] || !conditionHolds(row.award, count, dots)) continue;
        // Set before the panel opens, so a later update cannot give the same award again.
        flagOf(record, row.award) = true;
        // The bronze flag lets this happen once per zone until a reset. The fourth zone has no
        // successor to add.
        if (row.award == Award::Bronze && zone < 3) d.totalScore += zoneRecord(d, zone + 1).dots;
        openAwardPanel("", row.section, zone);
        if (row.award == Award::Bronze && zone <= 2) {
            log.info("zone 2 unlocked should have updated player status");
            // Bronze in zone 0 sets the level to 1, which stands for zones 0 and 1 being open.
            d.zoneLevel = zone + 1;
            openNextZone(d.zoneLevel);
        }
        break;  // at most one award per update
    }

    // The board of a zone that is not open yet, or that has no icon, is left alone.
    if (d.zoneLevel < zone || zone >= static_cast<int>(badgeIcons.size())) return;
    Entity* icon = badgeIcons[static_cast<size_t>(zone)].get();
    if (!icon) return;
    if (Text* text = layoutChild(*icon, 2).getComponent<Text>())
        text->text = std::to_string(count) + "/" + std::to_string(dots);
    // In an icon's layout, child 0 is the lock cover, child 2 the count and child 3 the award
    // picture.
    Entity& picture = layoutChild(*icon, 3);
    // The first badge is what makes the picture visible; the other awards just change its sprite.
    if (flagsAtStart[awardTable.size() - 1]) picture.setActive(true);  // the first badge
    // The highest award already held when the update started picks the picture.
    for (size_t i = 0; i < awardTable.size(); ++i) {
        // Rows run from highest to lowest, so the first flag found wins: with FirstBadge and
        // Bronze held, the loop stops at Bronze and uses sprite 3.
        if (!flagsAtStart[i]) continue;
        size_t sprite = static_cast<size_t>(awardTable[i].boardPicture);
        if (Image* image = picture.getComponent<Image>(); image && sprite < badgeSprites.size())
            image->sprite = badgeSprites[sprite];
        break;
    }
}

// Passes the progress on to the player manager. reset() calls it too, with 0, to go back to the
// first zone.
void BadgeManager::openNextZone(int progress) {
    if (currentPlayerManager* players = currentPlayerManager::instance.get())
        players->updatePlayerStatus(progress);
    else
        runtime().log().warning("BadgeManager: no currentPlayerManager to open zone progress {0}", progress);
}

// The level itself is included: at level 1 the covers of icons 0 and 1 are taken off.
void BadgeManager::refreshBoard() {
    const int level = data.get()->zoneLevel;
    for (int i = 0; i < static_cast<int>(badgeIcons.size()) && i <= level; ++i)
        if (Entity* icon = badgeIcons[static_cast<size_t>(i)].get()) layoutChild(*icon, 0).setActive(false);
    for (int i = 0; i < static_cast<int>(artifactIcons.size()) && i <= level; ++i) {
        Entity* icon = artifactIcons[static_cast<size_t>(i)].get();
        if (!icon) continue;
        Entity& lock = layoutChild(*icon, 0);
        lock.setActive(false);
        // Artifacts are matched by the name of the icon's entity, so that name must equal the one
        // stored by collect().
        if (artifactSet.contains(icon->name()) && !lock.activeSelf()) layoutChild(*icon, 1).setActive(true);
    }
}

void BadgeManager::reset() {
    PlayerData* d = data.get();
    if (!d) throw std::runtime_error("BadgeManager.reset: no award record");
    for (int z = 0; z < 4; ++z) zoneRecord(*d, z).score = 0;
    // Back to the dots of zone 1 alone, as in onStart(), since the bronze flags that added the
    // others are cleared below.
    d->totalScore = d->zone1DotsNum;
    artifactSet.clear();
    for (int z = 0; z < 4; ++z) zoneSet(z).clear();
    d->zoneLevel = 0;
    for (int z = 0; z < 4; ++z) {
        ZoneRecord r = zoneRecord(*d, z);
        // Goes through the table, so an award with a row there is cleared without further code
        // here.
        for (const AwardRow& row : awardTable) flagOf(r, row.award) = false;
    }
    for (const Ref<Entity>& icon : badgeIcons)
        if (Entity* e = icon.get()) layoutChild(*e, 3).setActive(false);
    // zoneLevel is already 0 at this point, so the player manager and the check that follows agree
    // on the progress.
    openNextZone(0);
    checkStatus(-1);
    SaveGame();
}

void BadgeManager::SaveGame() {
    PlayerData* d = data.get();
    if (!d) throw std::runtime_error("BadgeManager.SaveGame: no award record");
    // The sets hold the current names and the record is what gets written, so the lists are
    // refreshed right before saving.
    d->artifactList = artifactSet.names();
    d->zone1List = zone1Set.names();
    d->zone2List = zone2Set.names();
    d->zone3List = zone3Set.names();
    d->zone4List = zone4Set.names();
    SaveFile(runtime().application().persistentDataPath()).save(*d, runtime().log());
}

void BadgeManager::LoadGame() {
    PlayerData* d = data.get();
    if (!d) throw std::runtime_error("BadgeManager.LoadGame: no award record");
    // A broken file throws here and ends the calling step: the sets stay as they are.
    SaveFile(runtime().application().persistentDataPath()).load(*d);
    // Names are added to whatever the sets already hold, and the scores are not raised here, so
    // loading does not count a find again.
    for (const std::string& name : d->artifactList) artifactSet.add(name);
    for (const std::string& name : d->zone1List) zone1Set.add(name);
    for (const std::string& name : d->zone2List) zone2Set.add(name);
    for (const std::string& name : d->zone3List) zone3Set.add(name);
    for (const std::string& name : d->zone4List) zone4Set.add(name);
}

// --- the panel ---

void BadgeManager::openAwardPanel(const std::string& artifactName, const std::string& section, int level) {
    // The section picks the texts, picture and button; the steps after the branches are the same
    // for all of them. Level is the zone counted from 0.
    Log& log = runtime().log();
    auto styleButton = [this](bool dark, const char* label) {
        setText(collectButtonText, label);
        if (Text* t = collectButtonText.get()) t->color = dark ? Color::black() : Color::white();
        size_t sprite = dark ? 1 : 0;
        if (Button* b = collectButton.get())
            if (Image* image = b->entity().getComponent<Image>(); image && sprite < buttonSprites.size())
                image->sprite = buttonSprites[sprite];
    };
    // Leaves the name and zone for collect(), which runs later from the button and receives no
    // arguments. An award passes an empty name, so collecting it adds no find.
    auto handOver = [&] {
        artifactNameLocal = artifactName;
        zoneLocal = level;
    };
    const std::string levelNumber = std::to_string(level + 1);

    if (section == "Artifact") {
        log.info("openawedPanel: {0}", artifactName);
        for (const Asset<Sprite>& sprite : artifactSprites) {
            // The artifact's name has to equal its sprite's name exactly; the first match fills
            // the panel.
            if (!sprite || sprite->name != artifactName) continue;
            setText(artifaceTitle, "Artifact Found!");
            if (Image* picture = img.get()) picture->sprite = sprite;
            setText(artifaceDescription, "Congratulations! You have found the " + artifactName +
                                             "!\nCollect all artifacts to restore the Ark of the Covenant.");
            styleButton(true, "COLLECT");
            handOver();
            break;
        }
    } else if (section == "Zone 2 Unlocked") {
        setText(artifaceTitle, "Zone 2 Unlocked");
        setText(artifaceDescription, zoneText);
        styleButton(false, "GO EXPLORE");
        handOver();
    } else {
        for (const PanelSection& row : awardSections) {
            if (section != row.section) continue;
            setText(artifaceTitle, row.title);
            size_t sprite = static_cast<size_t>(row.awardPicture);
            if (Image* picture = img.get(); picture && sprite < awardSprites.size())
                picture->sprite = awardSprites[sprite];
            setText(artifaceDescription, row.descriptionStart + levelNumber);
            // The badges have the light button, the trophies the dark one.
            styleButton(row.awardPicture >= 3, "COLLECT");
            handOver();
            break;
        }
    }

    menuItemVisiable(false);
    // Hidden before the panel appears, because playPanelAnimation() brings these parts in one
    // after the other.
    setObjectActive(artifaceTitle, false);
    setObjectActive(artifaceDescription, false);
    setObjectActive(BackgroundImg, false);
    setActive(artifactPanel, true);
    log.info("Play Animation");
    // Opened rather than toggled, so a second opening while the panel is up (an
    // award chained by the collect routine) leaves the tweens in step with it.
    if (PanelTween* t = backgroundTween.get()) t->open();
    // The side panels are closed so that they do not stay open beside the award.
    if (rightPanelManager* right = rightPanelManager::instance) right->closePanel();
    if (leftPanelManager* left = leftPanel.get()) left->closePanel();
    startReveal();
}

void BadgeManager::menuItemVisiable(bool set) {
    setActive(ViewButton, set);
    setActive(SearchButton, set);
    setActive(SettingButton, set);
    setActive(joystick, set);
}

void BadgeManager::disableAnimEnableMenu() {
    // A reveal still under way would show the content of a closed panel.
    if (reveal_) stopRoutine(reveal_);
    // Forgets the stopped routine, so the next startReveal() has nothing old to stop.
    reveal_ = {};
    setActive(artifactPanel, false);
    if (PanelTween* t = backgroundTween.get()) t->close();
    if (PanelTween* t = contentTween.get()) t->close();
    menuItemVisiable(true);
}

// Stops the reveal it started before, so two of them do not run over each other when the panel
// opens twice in quick succession; the new one begins again with its full delay.
void BadgeManager::startReveal() {
    if (reveal_) stopRoutine(reveal_);
    reveal_ = startRoutine(playPanelAnimation());
}

Routine BadgeManager::playPanelAnimation() {
    // Picture and title come in after 0.2 seconds, the description 0.5 seconds later, at 0.7.
    co_await seconds(0.2);
    setObjectActive(BackgroundImg, true);
    if (Animator* a = backgroundImgAnimator.get()) a->play("ArtipanelImgUpDownExpand");
    if (PanelTween* t = contentTween.get()) t->open();
    setObjectActive(artifaceTitle, true);
    if (Animator* a = titleAnimator.get()) a->play("ArtipanelTitleFadeIn");
    co_await seconds(0.5);
    setObjectActive(artifaceDescription, true);
    if (Animator* a = descriptionAnimator.get()) a->play("ArtipanelDesFadeIn");
}

void BadgeManager::collectButtonPressed() { startRoutine(collect()); }

Routine BadgeManager::collect() {
    // The title tells which kind of panel is being collected, so changing a title in
    // openAwardPanel() means changing the comparisons here. It is copied before the waits, during
    // which the panel may be filled anew.
    const std::string title = artifaceTitle ? artifaceTitle->text : std::string();
    Log& log = runtime().log();
    if (title == "Artifact Found!") {
        if (artifactSet.contains(artifactNameLocal)) {
            log.info("You have owned {0}.", artifactNameLocal);
            disableAnimEnableMenu();
            co_return;
        }
        // Stored before the wait, so a second press in that time finds the artifact owned and just
        // closes the panel. It also has to precede renew(), which refreshes the board and saves
        // the set.
        artifactSet.add(artifactNameLocal);
        if (rightPanelManager* right = rightPanelManager::instance) right->activateInfo();
        co_await seconds(0.75);
    } else if (title == "Zone 2 Unlocked") {
        co_return;
    } else {
        // A name found in any zone counts as owned. An award's empty name normally passes, because
        // renew() does not store empty names.
        for (int z = 0; z < 4; ++z)
            if (zoneSet(z).contains(artifactNameLocal)) {
                log.info("You have owned {0}.", artifactNameLocal);
                setActive(artifactPanel, false);
                co_return;
            }
        if (rightPanelManager* right = rightPanelManager::instance) right->activateInfo();
        co_await seconds(0.75);
    }
    // For an artifact this also counts its name as a find in the zone. For an award the name is
    // empty, so it just repeats the check and saves.
    renew(artifactNameLocal, zoneLocal);
    disableAnimEnableMenu();
    co_await seconds(0.75);
}

}  // namespace sanctuary
