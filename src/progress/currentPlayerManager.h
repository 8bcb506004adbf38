#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Button;
class Entity;
class PanelTween;

// Zone access and player placement (one per run). Holds the zone progress (0:
// only zone ONE open, 1: up to TWO, 2: up to THREE, 3: all four), opens zones as
// it rises, places the player (map teleports gated by the progress), switches the
// player's ground controls and puts the player back at the start. The progress
// is not saved; nothing closes a zone again.
class currentPlayerManager : public Behaviour {
    SANCTUARY_COMPONENT(currentPlayerManager)
public:
    // The one live manager; empty before the first one and once it is destroyed.
    static inline Ref<currentPlayerManager> instance;

    Ref<Entity> player;
    Ref<Entity> playerCamera;
    // Filled when the manager is created: the player's position and the camera's local rotation.
    Ref<Entity> playerStartPoint;
    // The boundaries that close zones TWO, THREE and FOUR.
    Ref<Entity> zone1boundaries;
    Ref<Entity> zone2boundaries;
    Ref<Entity> zone3boundaries;
    // Enabled when zone TWO opens.
    Ref<Button> mapButton;
    bool playerOnGround = true;
    bool sleepMode = true;
    int32_t currentPlayerProgress = 0;
    Ref<Entity> tempLoc;
    bool teacherMode = false;
    std::vector<Ref<Entity>> z2Buttons;
    std::vector<Ref<Entity>> z3Buttons;
    std::vector<Ref<Entity>> z4Buttons;
    std::vector<Ref<PanelTween>> z2ButtonsAnim;
    std::vector<Ref<PanelTween>> z3ButtonsAnim;
    std::vector<Ref<PanelTween>> z4ButtonsAnim;
    std::vector<Ref<Entity>> z3MapButtons;
    std::vector<Ref<Entity>> z4MapButtons;
    Ref<Entity> infoDotsParent;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onDestroy() override;

    // Stores a new zone progress and opens the zones up to it; an equal one does nothing.
    void updatePlayerStatus(int progress);
    int getPlayerStatus() const { return currentPlayerProgress; }
    // From the map: runs the map button's clicks and moves the player to `loc`
    // when the progress reaches `progressRequired`; otherwise only logs the refusal.
    void teleportPlayer(Entity* loc, int progressRequired);
    // Two-step form for controls with one value each: keep the place, then go if allowed.
    void setTeleportLocation(Entity* loc) { tempLoc = Ref<Entity>(loc); }
    void checkProgress(int progressRequired);
    // Flips the ground controls: the player's finger look and walking components.
    void togglePlayerMovement();
    // Back to the start pose, with every found dot forgotten; open zones stay open.
    void resetGame();

private:
    // The player goes to the place's position, the camera takes its rotation.
    void movePlayerTo(Entity& loc);
    void openZone(int zone);
};

}  // namespace sanctuary
