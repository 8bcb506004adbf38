#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "progress/NameSet.h"

namespace sanctuary {

class Animator;
class Button;
class Entity;
class Image;
class PanelTween;
class PlayerData;
class Text;
class leftPanelManager;

// The award rules and their panel (one per run). Names reach the record only
// through renew(name, zone); at 5, 15 and 25 names a zone earns its badges, at
// half of its dots the bronze trophy (which opens the next zone), at 60 names the
// silver and at all of its dots the gold trophy. Each award opens the award panel,
// whose button brings the user back through the collect routine. The progress is
// shown on a badge board and kept in the save file.
class BadgeManager : public Behaviour {
    SANCTUARY_COMPONENT(BadgeManager)
public:
    // The one live manager; empty before the first one and once it is destroyed.
    static inline Ref<BadgeManager> instance;

    // --- rules ---
    // Carries the award record (PlayerData), taken from it before the first frame.
    Ref<Entity> ui;
    Ref<PlayerData> data;
    // The dot parents of zones ONE to FOUR: their child counts are the dot counts.
    Ref<Entity> zone1InfoDot;
    Ref<Entity> zone2InfoDot;
    Ref<Entity> zone3InfoDot;
    Ref<Entity> zone4InfoDot;
    // Board icons, one per zone: child 0 lock cover, 2 count text, 3 award picture.
    std::vector<Ref<Entity>> badgeIcons;
    // Artifact icons named after their artifacts: child 0 lock cover, 1 collected mark.
    std::vector<Ref<Entity>> artifactIcons;
    // Board pictures: first, second, third badge, bronze, silver, gold.
    std::vector<Asset<Sprite>> badgeSprites;
    std::vector<std::string> artifactsName{"Jar of Manna", "Rod of Aaron", "Ten Commandments", "Ark of the Covenant"};
    // Names recorded in zone ONE by the key D, one per press.
    std::vector<std::string> badgesName{"a",  "Image", "a",  "Image (1)", "d",  "e",  "f",
                                        "g",  "h",     "i",  "j",         "11", "12", "13",
                                        "14", "15",    "16", "17",        "18", "19", "20"};
    int32_t badgesNameCounter = 0;
    Ref<Button> cam;
    Vector3 cameraOldPosition;
    Vector3 cameraPosition;

    // Collected artifacts and the names recorded per zone (zone index 0 to 3).
    NameSet artifactSet;
    NameSet zone1Set;
    NameSet zone2Set;
    NameSet zone3Set;
    NameSet zone4Set;

    // --- panel ---
    Ref<Entity> artifactPanel;
    Ref<Image> img;
    Ref<Image> BackgroundImg;
    Ref<Image> movieImg;
    Ref<Text> artifaceTitle;
    Ref<Text> artifaceDescription;
    Ref<Button> collectButton;
    Ref<Text> collectButtonText;
    // [0] the light button (white label), [1] the dark one (black label).
    std::vector<Asset<Sprite>> buttonSprites;
    // One picture per artifact, named after it.
    std::vector<Asset<Sprite>> artifactSprites;
    // 5-, 15-, 25-name badges, bronze, silver, gold.
    std::vector<Asset<Sprite>> awardSprites;
    Ref<PanelTween> backgroundTween;
    Ref<PanelTween> contentTween;
    Ref<Animator> titleAnimator;
    Ref<Animator> descriptionAnimator;
    Ref<Animator> backgroundImgAnimator;
    Ref<leftPanelManager> leftPanel;
    // Menu items hidden while the panel is up.
    Ref<Entity> SettingButton;
    Ref<Entity> ViewButton;
    Ref<Entity> SearchButton;
    Ref<Entity> joystick;
    // Running score: names found over the dots of the open zones (may be absent).
    Ref<Text> score;
    // Handed over to the collect routine: the artifact's name (empty for awards) and zone.
    std::string artifactNameLocal;
    int32_t zoneLocal = 0;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // Records `name` for `zone` (0 to 3) once, then checks the zone and saves.
    // An empty name or another zone records nothing; the check and save still run.
    void renew(const std::string& name, int zone);
    // Checks zone 0 to 3 for its next award, or every zone with -1; then refreshes the board.
    void checkStatus(int zone);
    // Back to no names, no awards and only zone ONE; the dot counts stay.
    void reset();
    // Writes the record (with the sets as its lists) to the save file.
    void SaveGame();
    // Overwrite-reads the record from the save file and adds its lists to the sets.
    void LoadGame();
    // The set of zone index 0 to 3.
    NameSet& zoneSet(int zone);

    // Fills the panel for `section` and opens it; `level` is the zone index.
    void openAwardPanel(const std::string& artifactName, const std::string& section, int level);
    void menuItemVisiable(bool set);
    // Closes the panel and shows the menu items again.
    void disableAnimEnableMenu();
    // Reveals the background picture, the title and then the description.
    Routine playPanelAnimation();
    void playOpenZoneMovie(int zone) {}
    // The panel's button: starts the collect routine.
    void collectButtonPressed();

private:
    void updateZone(int zone);
    void refreshBoard();
    void openNextZone(int progress);
    Routine collect();
    void startReveal();

    RoutineHandle reveal_{};
};

}  // namespace sanctuary
