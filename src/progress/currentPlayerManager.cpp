/*
 * Opens zones from a progress number, places the player and camera, and switches the ground
 * controls. onCreate claims the shared instance and stores the current pose in the start point,
 * which resetGame reads back later. updatePlayerStatus stores the progress and opens zones from
 * it, and both teleport forms compare against that same number before movePlayerTo runs. Unset
 * scene references are skipped, so a partly wired scene still gets the remaining steps.
 */
#include "progress/currentPlayerManager.h"

#include "info/rightPanelManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelTween.h"

namespace sanctuary {

namespace {

// The player's ground controls, switched by their type names so that the walking
// and look components need not be known here.
constexpr const char* groundControls[] = {"oneFingerMovement", "PlayerMoveController"};

// Entries that resolve to null are passed over, so a list with gaps still shows its other objects.
void show(const std::vector<Ref<Entity>>& objects) {
    for (const Ref<Entity>& e : objects)
        if (Entity* x = e.get()) x->setActive(true);
}

void enable(const std::vector<Ref<PanelTween>>& tweens) {
    for (const Ref<PanelTween>& t : tweens)
        if (PanelTween* x = t.get()) x->setEnabled(true);
}

}  // namespace

void currentPlayerManager::describe(Fields& f) {
    f.field("player", player);
    f.field("playerCamera", playerCamera);
    f.field("playerStartPoint", playerStartPoint);
    f.field("zone1boundaries", zone1boundaries);
    f.field("zone2boundaries", zone2boundaries);
    f.field("zone3boundaries", zone3boundaries);
    f.field("mapButton", mapButton);
    f.field("playerOnGround", playerOnGround);
    f.field("sleepMode", sleepMode);
    f.field("currentPlayerProgress", currentPlayerProgress);
    f.field("tempLoc", tempLoc);
    f.field("teacherMode", teacherMode);
    f.field("z2Buttons", z2Buttons);
    f.field("z3Buttons", z3Buttons);
    f.field("z4Buttons", z4Buttons);
    f.field("z2ButtonsAnim", z2ButtonsAnim);
    f.field("z3ButtonsAnim", z3ButtonsAnim);
    f.field("z4ButtonsAnim", z4ButtonsAnim);
    f.field("z3MapButtons", z3MapButtons);
    f.field("z4MapButtons", z4MapButtons);
    f.field("infoDotsParent", infoDotsParent);
}

void currentPlayerManager::operations(Operations& o) {
    o.add("updatePlayerStatus", this, &currentPlayerManager::updatePlayerStatus);
    o.add("teleportPlayer", this, &currentPlayerManager::teleportPlayer);
    o.add("setTeleportLocation", this, &currentPlayerManager::setTeleportLocation);
    o.add("checkProgress", this, &currentPlayerManager::checkProgress);
    o.add("togglePlayerMovement", this, &currentPlayerManager::togglePlayerMovement);
    o.add("resetGame", this, &currentPlayerManager::resetGame);
}

void currentPlayerManager::onCreate() {
    runtime().log().info("mainTemplate loading");
    if (!instance) {
        instance = Ref<currentPlayerManager>(this);
    } else if (instance.get() != this) {
        // A second manager removes its own object and leaves before recording a start pose, so the
        // first one stays the shared instance.
        runtime().destroy(entity());
        return;
    }
    // The progress lives only in this object, so it has to survive scene loads.
    runtime().dontDestroyOnLoad(entity());
    // The pose is taken once, here, so the player and camera must already stand at the start when
    // the manager is created.
    Entity* start = playerStartPoint.get();
    if (!start) return;
    if (Entity* p = player.get()) start->transform().setPosition(p->transform().position());
    if (Entity* c = playerCamera.get()) start->transform().setRotation(c->transform().localRotation());
}

void currentPlayerManager::onDestroy() {
    if (!instance) instance.reset();
}

// Opens the zones cumulatively, because progress may jump: going from 0 straight to 2 runs
// openZone(1) and openZone(2), so zone TWO is not left closed behind zone THREE. Steps that
// already ran only set the same active and enabled states again. A value outside 1 to 3 is stored
// but opens nothing.
void currentPlayerManager::updatePlayerStatus(int progress) {
    if (progress == currentPlayerProgress) return;
    currentPlayerProgress = progress;
    switch (progress) {
        case 1: openZone(1); break;
        case 2:
            openZone(1);
            openZone(2);
            break;
        case 3:
            openZone(1);
            openZone(2);
            openZone(3);
            break;
        default: break;
    }
}

// The number is a progress step, one below the zone it opens: step 1 drops zone1boundaries and
// shows the z2 buttons. Step 1 has no map button list and enables the map button itself instead.
void currentPlayerManager::openZone(int zone) {
    Log& log = runtime().log();
    switch (zone) {
        case 1:
            log.info("zone2Unlocked!!!");
            if (Entity* b = zone1boundaries.get()) b->setActive(false);
            show(z2Buttons);
            enable(z2ButtonsAnim);
            if (Button* map = mapButton.get()) map->setEnabled(true);
            break;
        case 2:
            log.info("zone3Unlocked!!!");
            if (Entity* b = zone2boundaries.get()) b->setActive(false);
            show(z3Buttons);
            show(z3MapButtons);
            enable(z3ButtonsAnim);
            break;
        case 3:
            log.info("zone4Unlocked!!!");
            if (Entity* b = zone3boundaries.get()) b->setActive(false);
            show(z4Buttons);
            show(z4MapButtons);
            enable(z4ButtonsAnim);
            break;
        default: break;  // zone ONE is always open
    }
}

// The check comes before the map button's clicks, so a refused teleport leaves the view as it was.
// Reaching the requirement exactly is enough: at progress 1 a requirement of 1 passes and 2 is
// refused. With a null place the clicks still run, but nobody moves.
void currentPlayerManager::teleportPlayer(Entity* loc, int progressRequired) {
    Log& log = runtime().log();
    log.info("teleporting");
    if (currentPlayerProgress < progressRequired) {
        log.info("req not met progress is {0}and req is {1}", currentPlayerProgress, progressRequired);
        return;
    }
    // The teleport is made from the map view: the map button's clicks leave it.
    if (Button* map = mapButton.get()) map->onClick.invoke(log);
    if (loc) movePlayerTo(*loc);
}

// Expects setTeleportLocation to have run first; without a kept place nothing happens. Unlike
// teleportPlayer, this form does not run the map button's clicks. The place is not cleared
// afterwards, so another call goes to the same spot.
void currentPlayerManager::checkProgress(int progressRequired) {
    if (currentPlayerProgress < progressRequired) return;
    if (Entity* loc = tempLoc.get()) movePlayerTo(*loc);
}

// The player's own rotation is left alone; only the camera turns.
void currentPlayerManager::movePlayerTo(Entity& loc) {
    if (Entity* p = player.get()) p->transform().setPosition(loc.transform().position());
    if (Entity* c = playerCamera.get()) c->transform().setRotation(loc.transform().rotation());
}

void currentPlayerManager::togglePlayerMovement() {
    // The flag flips even when no player is set.
    playerOnGround = !playerOnGround;
    Entity* p = player.get();
    if (!p) return;
    // Both controls take their state from the flag instead of being toggled one by one, so they
    // cannot drift apart. A control type that the player lacks is skipped.
    for (const char* type : groundControls)
        if (auto* control = dynamic_cast<Behaviour*>(p->getComponentByTypeName(type)))
            control->setEnabled(playerOnGround);
}

void currentPlayerManager::resetGame() {
    if (Entity* start = playerStartPoint.get()) {
        if (Entity* p = player.get()) p->transform().setPosition(start->transform().position());
        if (Entity* c = playerCamera.get()) c->transform().setRotation(start->transform().rotation());
    }
    // Runs even without a start point, so the dots are forgotten although nobody was moved.
    if (rightPanelManager* right = rightPanelManager::instance) right->resetDots();
}

}  // namespace sanctuary
