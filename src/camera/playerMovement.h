#pragma once

#include <vector>

#include "camera/WorldTurn.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"
#include "platform/input/Touch.h"

namespace sanctuary {

class Entity;
class fadeManager;

// The player rig's controller, on the player object. Its first child is the
// camera pivot, whose first child is the main camera. Every frame it reads the
// touches: in the ground view (inNormalView) one finger turns the pivot and the
// touch pad walks; in the sky view one finger glides the pivot, two fingers turn
// the world root about the target marker. GodView and normalView switch between
// the two behind a fade; the switch takes effect 2 seconds later.
class playerMovement : public Behaviour {
    SANCTUARY_COMPONENT(playerMovement)
public:
    // Camera animation object: animator ("cameraAnimation", "returnAnimation"),
    // twoFingerTilt, first child with a box collider.
    Ref<Entity> camAnimation;
    // UI hidden and shown by a double tap; entry 3 is the ground-only control.
    std::vector<Ref<Entity>> hideOnDoubleTap;
    // World root; its first child holds the site's content.
    Ref<Entity> scene;
    // Target marker: its horizontal position is the centre of the sky turn.
    Ref<Entity> targetPos;
    // Pitch limits of the pivot, Euler x degrees: steepest look down, steepest
    // look up (a value below 360).
    float botAngle = 60;
    float topAngle = 300;
    // Marker of the origin of the site's content.
    Ref<Entity> tabCenter;
    // Visual effects shown on the ground only.
    Ref<Entity> vfx;
    bool startRot = false;
    Vector3 firstpoint;
    Vector3 secondpoint;
    float xAngle = 0;
    float yAngle = 0;
    float xAngTemp = 0;
    float yAngTemp = 0;
    // True: ground view; false: sky view.
    bool inNormalView = false;
    // The active state the next double tap gives to hideOnDoubleTap.
    bool UIhid = false;
    Vector3 myGroundPosition;
    Vector3 tabernaclePosition;
    // (targetPos.x, 0, targetPos.z) in world space, refreshed every frame.
    Vector3 centerOfScene;
    Ref<fadeManager> camfade;
    // The view buttons have not been looked up yet.
    bool firstGo = true;
    Ref<Entity> UIangel;
    Ref<Entity> UInormal;
    bool startSlide = false;
    Quaternion desiredRotation;
    static constexpr float pinchTurnRatio = 0.7853982f;
    // Angle of the finger pair and its change this frame, shared by all instances.
    static inline float turnAngle = 0;
    static inline float turnAngleDelta = 0;

    // True when the touch lies over a UI element.
    bool IsPointerOverUIObject(const Touch& touch);
    // The double-tap action: hide or show hideOnDoubleTap.
    void hideUI();
    // Switch to the sky view.
    void GodView();
    // Switch to the ground view.
    void normalView();
    // Undo the world root's turn and come down to the ground if in the sky.
    void PlayerJumpedToLocation();
    // Waits 2 seconds, then settles the view the last switch asked for.
    Routine waitForAnimation(bool inNormal);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;
    void onUpdate() override;

private:
    WorldTurn worldTurn_;

    Entity* cameraPivot() const;
    void groundControls();
    void skyControls();
    void setUpRotateCamera(const Touch& touch);
    void rotateCamera();
    void checkMutliTouches(const Touch& t0, const Touch& t1);
    void checkAngles();
    void fingerSlide(const Touch& touch);
    void rotateScene(const Touch& t0, const Touch& t1);
    void moveScene();
    void setSpeed(float speed);
    void setDoubleTapEntry(size_t index, bool active);
};

}  // namespace sanctuary
