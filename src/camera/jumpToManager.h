#pragma once

#include <vector>

#include "camera/WorldTurn.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class CapsuleCollider;
class Entity;
class ScrollView;
class animationController;
class audioController;
class fadeManager;
class infoManager;
class toggleImages;

// Carries the player to a chosen location in one second behind a fade and
// switches the location's animation, narration and texts. The move runs at
// physics steps, linear in time; the player's capsule is off while it runs.
// From the sky it first waits half a second for the fade unless the location's
// jumpToSky flag says otherwise.
// Each location panel that is not set is skipped.
class jumpToManager : public Behaviour {
    SANCTUARY_COMPONENT(jumpToManager)
public:
    // One marker per location: position the destination, rotation the end pose.
    std::vector<Ref<Entity>> jumpLocations;
    // Per location: true when the jump needs no wait for the fade in the sky.
    std::vector<bool> jumpToSky;
    // The narration toggle: whether the user wants narration.
    Ref<toggleImages> audioButton;
    // Location audio and the location info panel.
    Ref<audioController> myAudio;
    Ref<infoManager> myInfo;
    // The world root; its turn is undone by a jump.
    Ref<Entity> scene;
    // The jump waits for the fade unless the location's jumpToSky is set.
    bool inSky = true;
    Ref<ScrollView> infoScroll;
    // The current location marker.
    Ref<Entity> target;
    // The move runs at each physics step.
    bool startMoving = false;
    // False while the fade wait runs.
    bool camDone = true;
    // Location animations; the one on this object unless the scene names another.
    Ref<animationController> myAnimations;
    Quaternion camStartAngle;
    Quaternion playerAngleStart;
    Quaternion endAngleForPlayer;
    Quaternion endAngleForCam;
    Ref<fadeManager> camfade;
    // The player object that is moved and the camera object that is turned.
    Ref<Entity> playerTransform;
    Ref<Entity> camTranform;
    Ref<CapsuleCollider> playerCollider;
    // Seconds of the move.
    float lerpTime = 1;
    float currentLerpTime = 0;
    Vector3 startPos;
    Vector3 endPos;

    // Jumps to location `jumpLocIndex`; an index without a marker is refused
    // with a warning.
    void jumpTo(int jumpLocIndex);
    // Waits half a second for the fade, then lets the move start.
    Routine waitForCam();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;
    void onFixedUpdate() override;

private:
    RoutineHandle waiting_;
    WorldTurn worldTurn_;
};

}  // namespace sanctuary
