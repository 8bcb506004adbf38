/*
 * Routes touches each frame to the ground or the sky controls, as inNormalView says. On the ground
 * a drag turns the camera pivot, the first child, and its pitch is then limited. In the sky one
 * finger slides the pivot and two turn the scene, and moveScene shifts the scene's turning point
 * to the point in view when a slide ends. GodView and normalView change physics, colliders and
 * animation at once, but waitForAnimation changes inNormalView two seconds later, so the old
 * view's controls run until then.
 */
#include "camera/playerMovement.h"

#include "camera/PlayerMoveController.h"
#include "camera/TouchGestures.h"
#include "camera/twoFingerTilt.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/fadeManager.h"

namespace sanctuary {

namespace {

// Rigid-body constraint words of the two views.
constexpr int32_t skyConstraints = ~RigidbodyConstraints::FreezePosition;  // -15: rotation frozen, position free
// Height and rotation are held while x and z stay free for walking.
constexpr int32_t groundConstraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;  // 116

std::string rotationText(Quaternion q) { return format("({0:F5}, {1:F5}, {2:F5}, {3:F5})", q.x, q.y, q.z, q.w); }

// GodView switches this box on and normalView switches it off; a missing holder, child or box is
// passed over.
void enableFirstChildBox(Entity* holder, bool on) {
    if (!holder || holder->childCount() == 0) return;
    if (BoxCollider* box = holder->child(0).getComponent<BoxCollider>()) box->setEnabled(on);
}

// The double tap toggles once, when its second touch ends or is cancelled. A
// second touch that moves without driving the look or the slide (it began on a
// control) would otherwise toggle the UI in every frame it moves.
bool touchFinished(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// Only the image and the button are switched. The entity itself stays active.
void enableViewButton(Entity* button, bool on) {
    if (!button) return;
    if (Image* image = button->getComponent<Image>()) image->setEnabled(on);
    if (Button* control = button->getComponent<Button>()) control->setEnabled(on);
}

}  // namespace

void playerMovement::describe(Fields& f) {
    f.field("camAnimation", camAnimation);
    f.field("hideOnDoubleTap", hideOnDoubleTap);
    f.field("scene", scene);
    f.field("targetPos", targetPos);
    f.field("botAngle", botAngle);
    f.field("topAngle", topAngle);
    f.field("tabCenter", tabCenter);
    f.field("vfx", vfx);
    f.field("startRot", startRot);
    f.field("firstpoint", firstpoint);
    f.field("secondpoint", secondpoint);
    f.field("xAngle", xAngle);
    f.field("yAngle", yAngle);
    f.field("xAngTemp", xAngTemp);
    f.field("yAngTemp", yAngTemp);
    f.field("inNormalView", inNormalView);
    f.field("UIhid", UIhid);
    f.field("myGroundPosition", myGroundPosition);
    f.field("tabernaclePosition", tabernaclePosition);
    f.field("centerOfScene", centerOfScene);
    f.field("camfade", camfade);
    f.field("firstGo", firstGo);
    f.field("UIangel", UIangel);
    f.field("UInormal", UInormal);
    f.field("startSlide", startSlide);
    f.field("desiredRotation", desiredRotation);
}

void playerMovement::operations(Operations& o) {
    o.add("GodView", this, &playerMovement::GodView);
    o.add("normalView", this, &playerMovement::normalView);
    o.add("PlayerJumpedToLocation", this, &playerMovement::PlayerJumpedToLocation);
    o.add("hideUI", this, &playerMovement::hideUI);
}

// Null when the entity has no children, so callers test the result. The pivot must stay the first
// child.
Entity* playerMovement::cameraPivot() const { return entity().childCount() > 0 ? &entity().child(0) : nullptr; }

bool playerMovement::IsPointerOverUIObject(const Touch& touch) {
    return TouchGestures::IsPointerOverUIObject(runtime(), touch);
}

void playerMovement::onStart() {
    // Remembered before any gesture can turn the scene, as the state PlayerJumpedToLocation goes
    // back to.
    worldTurn_.remember(scene.get());
    if (Entity* ui = runtime().find("UI")) camfade = ui->getComponent<fadeManager>();
    if (!camfade) runtime().log().warning("playerMovement: no fade on the object named UI");
}

void playerMovement::onUpdate() {
    Entity* pivot = cameraPivot();
    if (Entity* root = entity().parent())
        runtime().log().info("Root Rotation is {0}", rotationText(root->transform().localRotation()));
    runtime().log().info("This Rotation is {0}", rotationText(transform().localRotation()));
    if (pivot) {
        runtime().log().info("Camera Rotation is {0}", rotationText(pivot->transform().localRotation()));
        if (pivot->childCount() > 0)
            runtime().log().info("MainCamera Rotation is {0}",
                                 rotationText(pivot->child(0).transform().localRotation()));
    }
    // Sampled each frame with the height dropped, ready for moveScene. If the target is gone, the
    // last centre is kept.
    if (Entity* target = targetPos.get()) {
        const Vector3 p = target->transform().position();
        centerOfScene = {p.x, 0, p.z};
    }
    if (inNormalView) {
        groundControls();
    } else {
        turnAngle = 0;
        turnAngleDelta = 0;
        skyControls();
    }
}

// --- ground view ---

void playerMovement::groundControls() {
    const Input& input = runtime().service<Input>();
    const int count = input.touchCount();
    if (count == 1 && !IsPointerOverUIObject(input.getTouch(0)))
        setUpRotateCamera(input.getTouch(0));
    else if (count == 1)
        startRot = false;
    else if (count == 2)
        checkMutliTouches(input.getTouch(0), input.getTouch(1));
    // Runs after the touches, also with no finger down, so a drag past a limit is corrected in the
    // same frame.
    checkAngles();
}

void playerMovement::setUpRotateCamera(const Touch& touch) {
    Entity* pivot = cameraPivot();
    if (!pivot) return;
    // The finger position and the pivot's angles are stored together because rotateCamera adds the
    // finger's travel to these angles. startRot keeps a touch that began elsewhere from using old
    // values.
    if (touch.phase == TouchPhase::Began) {
        firstpoint = {touch.position.x, touch.position.y, 0};
        const Vector3 e = pivot->transform().localEulerAngles();
        yAngTemp = e.y;
        xAngTemp = e.x;
        startRot = true;
    } else if (touch.phase == TouchPhase::Moved && startRot) {
        secondpoint = {touch.position.x, touch.position.y, 0};
        rotateCamera();
    } else if (touch.tapCount == 2 && touchFinished(touch)) {
        startRot = false;
        hideUI();
    }
}

void playerMovement::rotateCamera() {
    Entity* pivot = cameraPivot();
    if (!pivot) return;
    const Screen& screen = runtime().service<Input>().screen();
    // Recomputed from the values at the drag's start every time, never accumulated.
    yAngle = yAngTemp + (secondpoint.x - firstpoint.x) * -180.0f / static_cast<float>(screen.width);
    // The signs are the reverse of those in oneFingerMovement: a drag up a tenth of the screen
    // adds 9 degrees of pitch, and one to the right by a tenth takes 18 degrees off the heading.
    xAngle = xAngTemp + (secondpoint.y - firstpoint.y) * 90.0f / static_cast<float>(screen.height);
    pivot->transform().setLocalEulerAngles({xAngle, yAngle, 0});
}

// With both fingers free or both on controls nothing happens, and startRot keeps its value.
void playerMovement::checkMutliTouches(const Touch& t0, const Touch& t1) {
    const bool over0 = IsPointerOverUIObject(t0);
    const bool over1 = IsPointerOverUIObject(t1);
    // One thumb on a control (the touch pad) and the other free: the free one looks.
    if (!over0 && over1)
        setUpRotateCamera(t0);
    else if (over0 && !over1)
        setUpRotateCamera(t1);
}

void playerMovement::checkAngles() {
    Entity* pivot = cameraPivot();
    if (!pivot) return;
    Transform& t = pivot->transform();
    // The test reads the world pitch, the correction writes the local one.
    const float e = t.eulerAngles().x;
    // With topAngle 300 and botAngle 60, a world pitch of 290 is set to 300 and one of 70 to 60.
    // The limits themselves lie outside both windows, so a pitch resting on one is not rewritten.
    const Vector3 local = t.localEulerAngles();
    if (e < topAngle && e > topAngle - 80)
        t.setLocalEulerAngles({topAngle, local.y, local.z});
    else if (e > botAngle && e < botAngle + 80)
        t.setLocalEulerAngles({botAngle, local.y, local.z});
}

void playerMovement::hideUI() {
    for (Ref<Entity>& item : hideOnDoubleTap)
        if (Entity* e = item.get()) e->setActive(UIhid);
    // UIhid holds the active state that the next call will apply, so it flips after the loop.
    UIhid = !UIhid;
    // The ground-only control stays hidden in the sky whatever the toggle says.
    if (!inNormalView) setDoubleTapEntry(3, false);
}

// Entry 3 is the one the view switches and hideUI address, so the order of hideOnDoubleTap
// matters. A shorter list or an empty entry is ignored.
void playerMovement::setDoubleTapEntry(size_t index, bool active) {
    if (index < hideOnDoubleTap.size())
        if (Entity* e = hideOnDoubleTap[index].get()) e->setActive(active);
}

// --- sky view ---

void playerMovement::skyControls() {
    const Input& input = runtime().service<Input>();
    const int count = input.touchCount();
    if (count == 1 && !IsPointerOverUIObject(input.getTouch(0))) {
        fingerSlide(input.getTouch(0));
    } else if (count == 2 && !IsPointerOverUIObject(input.getTouch(0))) {
        // Only the first finger is tested: a second finger over the UI still turns.
        Entity* world = scene.get();
        if (!world) return;
        // Read afresh before each turn, so rotateScene adds to the scene's actual rotation even if
        // a jump has undone an earlier turn.
        desiredRotation = world->transform().localRotation();
        const Touch& t0 = input.getTouch(0);
        const Touch& t1 = input.getTouch(1);
        // Two resting fingers leave the scene alone.
        if (t1.phase == TouchPhase::Moved || t0.phase == TouchPhase::Moved) rotateScene(t0, t1);
    } else if (count == 1 && input.getTouch(0).phase == TouchPhase::Began) {
        // A slide that ended over a control leaves startSlide set; a touch that
        // begins on a control must not pick it up when it slides off.
        startSlide = false;
    }
}

void playerMovement::fingerSlide(const Touch& touch) {
    if (touch.phase == TouchPhase::Began) {
        startSlide = true;
    } else if (touch.phase == TouchPhase::Moved && startSlide) {
        Entity* pivot = cameraPivot();
        if (!pivot) return;
        // Screen x becomes the pivot's x and screen y its z. A finger step of (30, 40) pixels is
        // 50 long, so the length is 1 and the pivot moves by (-0.6, 0, -0.8).
        const Vector2 d = touch.deltaPosition;
        const Vector2 n = d.normalized();
        const float length = d.magnitude() / 50.0f;
        // The view moves against the finger, so the ground follows it.
        pivot->transform().translate(Vector3{n.x, 0, n.y} * -length, Space::Self);
    } else if (touch.tapCount == 2 && touchFinished(touch)) {
        // Before the slide's end: the second tap of a double tap toggles the UI
        // and skips the scene move.
        hideUI();
    } else if (touch.phase == TouchPhase::Ended && startSlide) {
        // Done once at the end of the slide, so the next two-finger turn goes around the new
        // centre.
        moveScene();
        startSlide = false;
    }
}

// Relies on skyControls having just loaded desiredRotation from the scene.
void playerMovement::rotateScene(const Touch& t0, const Touch& t1) {
    Entity* world = scene.get();
    if (!world) return;
    turnAngle = TouchGestures::Angle(t0.position, t1.position);
    turnAngleDelta = TouchGestures::turnDelta(t0, t1);
    if (turnAngleDelta != 0) {
        turnAngleDelta *= pinchTurnRatio;
    } else {
        turnAngle = 0;
        turnAngleDelta = 0;
    }
    // Multiplied on the right, so the turn is about the scene's own y axis, with the sign
    // reversed: a scaled delta of 3 turns it by -3 degrees.
    desiredRotation = desiredRotation * Quaternion::euler(0, -turnAngleDelta, 0);
    world->transform().setLocalRotation(desiredRotation);
}

void playerMovement::moveScene() {
    Entity* world = scene.get();
    if (!world) return;
    myGroundPosition = {centerOfScene.x, 0, centerOfScene.z};
    // Read before the scene moves; a centre below the scene would otherwise already have shifted
    // with it.
    if (Entity* centre = tabCenter.get()) tabernaclePosition = centre->transform().position();
    world->transform().setPosition(myGroundPosition);
    // The content is put back where it was, so only the turning point moved.
    if (world->childCount() > 0) world->child(0).transform().setPosition(tabernaclePosition);
}

// --- view switching ---

void playerMovement::setSpeed(float speed) {
    // GodView passes 0 to stop walking and normalView passes 5 to allow it again; without a
    // controller the call does nothing.
    if (PlayerMoveController* mover = entity().getComponent<PlayerMoveController>()) mover->speedMovements = speed;
}

void playerMovement::GodView() {
    Entity* pivot = cameraPivot();
    Entity* anim = camAnimation.get();
    if (Entity* effects = vfx.get()) effects->setActive(false);
    if (fadeManager* fade = camfade.get()) fade->FadeInFadeOut(2);
    enableFirstChildBox(anim, true);
    // The heading survives the switch while pitch and roll are cleared, which keeps finger slides
    // level as long as the pivot's parents are level.
    if (pivot) {
        const Vector3 e = pivot->transform().localEulerAngles();
        pivot->transform().setLocalEulerAngles({0, e.y, 0});
    }
    setSpeed(0);
    if (anim)
        if (twoFingerTilt* tilt = anim->getComponent<twoFingerTilt>()) tilt->tilt = true;
    setDoubleTapEntry(3, false);
    Rigidbody* body = entity().getComponent<Rigidbody>();
    if (body) body->setUseGravity(false);
    if (pivot)
        if (CapsuleCollider* capsule = pivot->getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    // The position is freed at once, unlike in normalView, where the new constraints wait for the
    // routine.
    if (body) body->setConstraints(skyConstraints);
    if (anim)
        if (Animator* animator = anim->getComponent<Animator>()) animator->play("cameraAnimation");
    startRoutine(waitForAnimation(false));
}

void playerMovement::normalView() {
    Entity* pivot = cameraPivot();
    Entity* anim = camAnimation.get();
    Rigidbody* body = entity().getComponent<Rigidbody>();
    if (body) body->setUseGravity(true);
    if (Entity* effects = vfx.get()) effects->setActive(true);
    if (fadeManager* fade = camfade.get()) fade->FadeInFadeOut(2);
    // The two buttons are looked up by name on the first return to the ground and kept for later
    // ones.
    if (firstGo) {
        UIangel = runtime().find("AngelView");
        UInormal = runtime().find("NormalView");
        firstGo = false;
    }
    // Unlike GodView, this clears the heading too.
    if (pivot) pivot->transform().setLocalRotation(Quaternion::identity());
    enableFirstChildBox(anim, false);
    if (anim)
        if (twoFingerTilt* tilt = anim->getComponent<twoFingerTilt>()) tilt->changeTilt(false);
    enableViewButton(UIangel.get(), true);
    enableViewButton(UInormal.get(), false);
    if (pivot)
        if (CapsuleCollider* capsule = pivot->getComponent<CapsuleCollider>()) capsule->setEnabled(true);
    // The player comes down to local height 0 at the spot above which it was, with x and z kept.
    const Vector3 p = transform().localPosition();
    transform().setLocalPosition({p.x, 0, p.z});
    setSpeed(5);
    setDoubleTapEntry(3, true);
    if (anim)
        if (Animator* animator = anim->getComponent<Animator>()) {
            // An earlier switch to the sky leaves the animator disabled, so it has to be enabled
            // before the return clip is played.
            animator->setEnabled(true);
            animator->play("returnAnimation");
        }
    startRoutine(waitForAnimation(true));
}

Routine playerMovement::waitForAnimation(bool inNormal) {
    co_await seconds(2);
    if (inNormal) {
        // The height is frozen only now; during the two seconds before, gravity can still move the
        // body vertically.
        if (Rigidbody* body = entity().getComponent<Rigidbody>()) body->setConstraints(groundConstraints);
    } else {
        // Sets the turning point before the sky controls take over, so the first turn already goes
        // around the point in view.
        moveScene();
        if (Entity* anim = camAnimation.get())
            if (Animator* animator = anim->getComponent<Animator>()) animator->setEnabled(false);
    }
    // The routine that finishes last decides the view.
    inNormalView = inNormal;
}

void playerMovement::PlayerJumpedToLocation() {
    // From the ground this is all a jump needs; from the sky the view is switched back as well.
    worldTurn_.undo(scene.get());
    if (!inNormalView) normalView();
}

}  // namespace sanctuary
