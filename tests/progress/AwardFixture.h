/*
 * Builds, in code, the object tree that the award tests run against, and gives them short ways to
 * read and change it. The member initialisers create the entities with their managers; the
 * constructor body then adds the dots, board, panel, side panels and zones, storing references to
 * them in the managers' fields. The same objects are kept as plain pointers, so a test can act
 * through a manager and look at the result directly. Later build steps use what earlier ones made,
 * and wiring is complete before a test steps the world for the first time.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/leftPanelManager.h"
#include "info/rightPanelManager.h"
#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/Text.h"
#include "progress/BadgeManager.h"
#include "progress/PlayerData.h"
#include "progress/badgeManagerFixes.h"
#include "progress/currentPlayerManager.h"
#include "support/World.h"

namespace sanctuary::test {

// The plain name becomes the sprite's own name and the path is derived from it: "board-gold" gives
// "sprites/board-gold.png". Tests compare the plain name, through pictureName().
inline Asset<Sprite> sprite(const std::string& name) {
    return Asset<Sprite>("sprites/" + name + ".png", std::make_shared<const Sprite>(Sprite{name, 64, 64}));
}

// A main scene in small: the award record on a UI object, four dot parents, the
// badge board, the award panel with its tweens and menu items, both side panels
// and the zone access manager with its boundaries and buttons. Build it with the
// zones' dot counts, adjust fields, then start() runs the first frame.
struct AwardScene {
    // Has to stay the first member: the reference members below are initialised from it, and
    // members are initialised in declaration order.
    World world;
    // Declared before the managers, which are made in this order.
    Entity* player = nullptr;
    Entity* camera = nullptr;
    Entity* startPoint = nullptr;
    Entity& ui;
    PlayerData& record;
    Entity& manager;
    BadgeManager& badges;
    badgeManagerFixes& fixes;
    currentPlayerManager& players;  // created once the player exists, so it records the start pose
    // Indexed by zone from 0, so dotParents[0] belongs to zone ONE; badgeIcons follows the same
    // order.
    std::vector<Entity*> dotParents;
    std::vector<Entity*> badgeIcons;
    std::vector<Entity*> artifactIcons;
    // The pointers from here on stay null until the build methods in the constructor body fill
    // them. They point at objects created through world, and nothing here frees them.
    Entity* panel = nullptr;
    Image* picture = nullptr;
    Image* backgroundPicture = nullptr;
    Text* title = nullptr;
    Text* description = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    PanelTween* backgroundTween = nullptr;
    PanelTween* contentTween = nullptr;
    std::vector<Entity*> menuItems;
    Text* score = nullptr;
    rightPanelManager* right = nullptr;
    PanelTween* rightBackground = nullptr;
    PanelTween* infoTween = nullptr;
    leftPanelManager* left = nullptr;
    PanelTween* leftTween = nullptr;
    // Three entries for four zones: boundaries[0] is the one that goes inactive when zone TWO
    // opens, boundaries[1] when zone THREE does.
    std::vector<Entity*> boundaries;
    Button* mapButton = nullptr;
    std::vector<Entity*> zoneButtons;     // one per zone TWO to FOUR
    std::vector<PanelTween*> zoneTweens;  // one per zone TWO to FOUR
    std::vector<Entity*> mapButtons;      // zones THREE and FOUR

    // Needs at least four dot counts, one per zone, because buildDots() reads indices 0 to 3
    // without checking the size. A zone may have 0 dots.
    explicit AwardScene(std::vector<int> dots = {40, 20, 10, 8})
        : ui(world.entity("UI")),
          record(ui.addComponent<PlayerData>()),
          manager(world.entity("GameManager")),
          badges(manager.addComponent<BadgeManager>()),
          fixes(manager.addComponent<badgeManagerFixes>()),
          players(makePlayerManager()) {
        // Must come before buildSidePanels(), which reaches the common parent of the dots through
        // dotParents[0].
        buildDots(dots);
        buildBoard();
        buildPanel();
        buildSidePanels();
        buildZones();
    }

    void start() { world.step(); }

    // The award record's six flags of a zone, by the board's order (first badge .. gold).
    struct Flags {
        // Brace lists in the tests rely on this order: {false, false, false, true, false, false}
        // means that only the bronze is held.
        bool firstBadge, secondBadge, thirdBadge, bronze, silver, gold;
        bool operator==(const Flags&) const = default;
    };
    // Returns a copy, so changing the result leaves the record alone. Any zone other than 0, 1 or
    // 2 reads the fourth zone's flags.
    Flags flags(int zone) const {
        const PlayerData& d = record;
        switch (zone) {
            case 0: return {d.oneStarZone1, d.twoStarZone1, d.threeStarZone1, d.fiftyPercZone1, d.silverZone1, d.oneHundredPercZone1};
            case 1: return {d.oneStarZone2, d.twoStarZone2, d.threeStarZone2, d.fiftyPercZone2, d.silverZone2, d.oneHundredPercZone2};
            case 2: return {d.oneStarZone3, d.twoStarZone3, d.threeStarZone3, d.fiftyPercZone3, d.silverZone3, d.oneHundredPercZone3};
            default: return {d.oneStarZone4, d.twoStarZone4, d.threeStarZone4, d.fiftyPercZone4, d.silverZone4, d.oneHundredPercZone4};
        }
    }
    // Returns a reference into the record, so a test can assign a score directly. That changes the
    // number only, without adding names or running a check. The zone must be 0 to 3, as the array
    // is indexed unchecked.
    int32_t& count(int zone) {
        PlayerData& d = record;
        int32_t* counts[] = {&d.currentZone1Score, &d.currentZone2Score, &d.currentZone3Score, &d.currentZone4Score};
        return *counts[zone];
    }
    // Records `n` new names "<prefix>0".. in `zone` through renew.
    void recordNames(int zone, int n, const std::string& prefix = "dot") {
        // Numbering restarts at 0 on each call, so a repeat with the same prefix and zone offers
        // the same names, which are not counted twice. After recordNames(0, 5) has used dot0 to
        // dot4, the next new name is "dot5". Each pass also runs a check and a save, so awards can
        // open midway.
        for (int i = 0; i < n; ++i) badges.renew(prefix + std::to_string(i), zone);
    }
    // Child 2 is "Count" and child 3, used below, is "Award"; both depend on the order in which
    // buildBoard() creates the icon's children.
    Text& countText(int zone) const { return *badgeIcons[static_cast<size_t>(zone)]->child(2).getComponent<Text>(); }
    Entity& awardPicture(int zone) const { return badgeIcons[static_cast<size_t>(zone)]->child(3); }
    // Gives "" for a null image as well as for an image without a sprite, so a test can compare
    // names without checking first.
    std::string pictureName(const Image* image) const { return image && image->sprite ? image->sprite->name : ""; }

private:
    // Runs from the initialiser list, before the constructor body. It can set player, camera and
    // startPoint only because they are declared before players; declared after it, their nullptr
    // initialisers would run later and wipe the pointers.
    currentPlayerManager& makePlayerManager() {
        player = &world.entity("Player");
        player->transform().setPosition({30, 0, 0});
        camera = &world.entity("MainCamera", player);
        camera->transform().setLocalEulerAngles({0, 270, 0});
        startPoint = &world.entity("StartPoint");
        Entity& holder = world.entity("PlayerManager");
        // The holder stays inactive while the component is added and its three references are set,
        // so the manager is first activated with the player, camera and start point in place.
        holder.setActive(false);
        auto& manager = holder.addComponent<currentPlayerManager>();
        manager.player = *player;
        manager.playerCamera = *camera;
        manager.playerStartPoint = *startPoint;
        holder.setActive(true);
        return manager;
    }

    // Dot names restart in each zone, so "dot0" exists under each parent that has dots. The number
    // of children per parent is the zone's total, such as the 20 in "0/20".
    void buildDots(const std::vector<int>& dots) {
        Entity& all = world.entity("InfoDots");
        for (int z = 0; z < 4; ++z) {
            Entity& parent = world.entity("Zone" + std::to_string(z + 1), &all);
            for (int i = 0; i < dots[static_cast<size_t>(z)]; ++i) world.entity("dot" + std::to_string(i), &parent);
            dotParents.push_back(&parent);
        }
        badges.ui = ui;
        badges.zone1InfoDot = *dotParents[0];
        badges.zone2InfoDot = *dotParents[1];
        badges.zone3InfoDot = *dotParents[2];
        badges.zone4InfoDot = *dotParents[3];
    }

    // The order of children is part of the contract, since they are found by index: 0 lock, 1
    // frame, 2 count text, 3 award picture. A new child belongs at the end.
    void buildBoard() {
        Entity& board = world.entity("BadgeBoard");
        for (int z = 0; z < 4; ++z) {
            Entity& icon = world.entity("Badge" + std::to_string(z + 1), &board);
            world.entity("Lock", &icon);
            world.entity("Frame", &icon);
            world.entity("Count", &icon).addComponent<Text>();
            Entity& pictureObject = world.entity("Award", &icon);
            pictureObject.addComponent<Image>();
            pictureObject.setActive(false);
            badgeIcons.push_back(&icon);
            badges.badgeIcons.emplace_back(icon);
        }
        // Listed by zone, so the first icon is zone ONE's artifact. Here child 0 is the lock and
        // child 1 the collected mark, which starts hidden.
        for (const char* name : {"Jar of Manna", "Rod of Aaron", "Ten Commandments", "Ark of the Covenant"}) {
            Entity& icon = world.entity(name, &board);
            world.entity("Lock", &icon);
            world.entity("Collected", &icon).setActive(false);
            artifactIcons.push_back(&icon);
            badges.artifactIcons.emplace_back(icon);
        }
        // Same order as the fields of Flags: three badges, then bronze, silver and gold. The award
        // sprites in buildPanel() follow it too.
        for (const char* name : {"board-badge1", "board-badge2", "board-badge3", "board-bronze", "board-silver", "board-gold"})
            badges.badgeSprites.push_back(sprite(name));
    }

    void buildPanel() {
        Entity& canvas = world.entity("AwardCanvas");
        panel = &world.entity("AwardPanel", &canvas);
        Entity& backdrop = world.entity("Backdrop", panel);
        backgroundTween = &backdrop.addComponent<PanelTween>();
        // A zero duration keeps animation time out of the tests' step counts; the side panel
        // tweens below get the same.
        backgroundTween->duration = 0;
        Entity& content = world.entity("Content", panel);
        contentTween = &content.addComponent<PanelTween>();
        contentTween->duration = 0;
        backgroundPicture = &world.entity("BackgroundImg", &content).addComponent<Image>();
        picture = &world.entity("Img", &content).addComponent<Image>();
        title = &world.entity("Title", &content).addComponent<Text>();
        description = &world.entity("Description", &content).addComponent<Text>();
        Entity& buttonObject = world.entity("CollectButton", &content);
        buttonObject.addComponent<Image>();
        button = &buttonObject.addComponent<Button>();
        label = &world.entity("Label", &buttonObject).addComponent<Text>();
        // Starts hidden, so a test can take an active panel as the sign that an award was opened.
        panel->setActive(false);

        badges.artifactPanel = *panel;
        badges.img = *picture;
        badges.BackgroundImg = *backgroundPicture;
        badges.artifaceTitle = *title;
        badges.artifaceDescription = *description;
        badges.collectButton = *button;
        badges.collectButtonText = *label;
        badges.buttonSprites = {sprite("button-light"), sprite("button-dark")};
        // This order differs from that of the board's artifact icons: "Jar of Manna" is index 1
        // here but index 0 there, so one index cannot serve both lists.
        badges.artifactSprites = {sprite("Ark of the Covenant"), sprite("Jar of Manna"), sprite("Rod of Aaron"),
                                  sprite("Ten Commandments")};
        for (const char* name : {"award-badge1", "award-badge2", "award-badge3", "award-bronze", "award-silver", "award-gold"})
            badges.awardSprites.push_back(sprite(name));
        badges.backgroundTween = *backgroundTween;
        badges.contentTween = *contentTween;

        Entity& menu = world.entity("Menu");
        for (const char* name : {"SettingButton", "ViewButton", "SearchButton", "Joystick"})
            menuItems.push_back(&world.entity(name, &menu));
        // The indices follow the name list above; reordering it would wire the wrong objects to
        // these fields.
        badges.SettingButton = *menuItems[0];
        badges.ViewButton = *menuItems[1];
        badges.SearchButton = *menuItems[2];
        badges.joystick = *menuItems[3];
        score = &world.entity("Score", &menu).addComponent<Text>();
        badges.score = *score;
    }

    void buildSidePanels() {
        Entity& rightObject = world.entity("RightPanel");
        right = &rightObject.addComponent<rightPanelManager>();
        rightBackground = &world.entity("Background", &rightObject).addComponent<PanelTween>();
        infoTween = &world.entity("Info", &rightObject).addComponent<PanelTween>();
        rightBackground->duration = 0;
        infoTween->duration = 0;
        right->backgroundPanelAnim = *rightBackground;
        right->infoPanelAnim = *infoTween;
        right->searchPanelAnim = world.entity("Search", &rightObject).addComponent<PanelTween>();
        // The parent of zone ONE's dots is the "InfoDots" object that holds the dots of all four
        // zones.
        right->infoDotsParent = *dotParents[0]->parent();
        Entity& leftObject = world.entity("LeftPanel");
        left = &leftObject.addComponent<leftPanelManager>();
        leftTween = &leftObject.addComponent<PanelTween>();
        leftTween->duration = 0;
        left->leftPanelAnim = *leftTween;
        badges.leftPanel = *left;
    }

    void buildZones() {
        Entity& bounds = world.entity("Boundaries");
        for (int z = 1; z <= 3; ++z) boundaries.push_back(&world.entity("Zone" + std::to_string(z) + "Boundary", &bounds));
        players.zone1boundaries = *boundaries[0];
        players.zone2boundaries = *boundaries[1];
        players.zone3boundaries = *boundaries[2];
        Entity& mapObject = world.entity("MapButton");
        mapButton = &mapObject.addComponent<Button>();
        // Starts disabled, so that a test can see it become enabled once a zone has opened.
        mapButton->setEnabled(false);
        players.mapButton = *mapButton;
        Entity& buttons = world.entity("ZoneButtons");
        // Zone z lands at index z - 2 in both lists: zone TWO at 0, zone FOUR at 2. Buttons start
        // inactive and their tweens disabled, so opening a zone makes a visible change.
        for (int z = 2; z <= 4; ++z) {
            Entity& b = world.entity("Zone" + std::to_string(z) + "Button", &buttons);
            PanelTween& tween = b.addComponent<PanelTween>();
            tween.setEnabled(false);
            b.setActive(false);
            zoneButtons.push_back(&b);
            zoneTweens.push_back(&tween);
        }
        players.z2Buttons = {Ref<Entity>(zoneButtons[0])};
        players.z3Buttons = {Ref<Entity>(zoneButtons[1])};
        players.z4Buttons = {Ref<Entity>(zoneButtons[2])};
        players.z2ButtonsAnim = {Ref<PanelTween>(zoneTweens[0])};
        players.z3ButtonsAnim = {Ref<PanelTween>(zoneTweens[1])};
        players.z4ButtonsAnim = {Ref<PanelTween>(zoneTweens[2])};
        // Only zones THREE and FOUR have map buttons, so the index here is z - 3.
        for (int z = 3; z <= 4; ++z) {
            Entity& b = world.entity("MapZone" + std::to_string(z), &buttons);
            b.setActive(false);
            mapButtons.push_back(&b);
        }
        players.z3MapButtons = {Ref<Entity>(mapButtons[0])};
        players.z4MapButtons = {Ref<Entity>(mapButtons[1])};
    }
};

}  // namespace sanctuary::test
