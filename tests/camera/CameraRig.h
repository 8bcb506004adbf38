#pragma once

#include <cmath>
#include <vector>

#include "camera/PlayerMoveController.h"
#include "camera/playerMovement.h"
#include "camera/twoFingerTilt.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/scene/AssetStore.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TouchPad.h"
#include "platform/ui/UiFixture.h"
#include "support/ExpectNear.h"
#include "support/World.h"
#include "ui/fadeManager.h"

namespace sanctuary::test {

// The player rig on a 1000 x 500 screen, with the UI the controller talks to:
//   Rig / Player (Rigidbody, PlayerMoveController, playerMovement)
//       / CameraPivot (CapsuleCollider) / MainCamera (Animator, twoFingerTilt) / CamBox (BoxCollider)
//   World / Content / TabCenter;  Target;  Vfx
//   UI (Canvas, fadeManager) / Cover, Pad (TouchPad, x 0..200, y 0..200), AngelView, NormalView, Hide0..Hide3
// Pitch limits 300 (up) and 60 (down). The rig starts in the view `ground` asks for.
struct CameraRig {
    World w;
    Entity& ui;
    Entity& rig = w.entity("Rig");
    Entity& player = w.entity("Player", &rig);
    Entity& pivot = w.entity("CameraPivot", &player);
    Entity& camera = w.entity("MainCamera", &pivot);
    Entity& camBox = w.entity("CamBox", &camera);
    Entity& world = w.entity("World");
    Entity& content = w.entity("Content", &world);
    Entity& tabCenter = w.entity("TabCenter", &content);
    Entity& target = w.entity("Target");
    Entity& vfx = w.entity("Vfx");
    Rigidbody& body = player.addComponent<Rigidbody>();
    CapsuleCollider& pivotCapsule = pivot.addComponent<CapsuleCollider>();
    BoxCollider& camBoxCollider = camBox.addComponent<BoxCollider>();
    Animator& animator = camera.addComponent<Animator>();
    twoFingerTilt& tilt = camera.addComponent<twoFingerTilt>();
    PlayerMoveController& mover = player.addComponent<PlayerMoveController>();
    TouchPad* pad = nullptr;
    Entity* angel = nullptr;
    Entity* normal = nullptr;
    std::vector<Entity*> hidden;
    playerMovement* pm = nullptr;

    static Entity& makeUi(World& w) {
        setScreen(w);
        Canvas& canvas = makeCanvas(w, "UI");
        return canvas.entity();
    }

    explicit CameraRig(bool ground = true) : ui(makeUi(w)) {
        Entity& cover = box(w, "Cover", ui, {0, 0, 1000, 500});
        cover.getComponent<Image>()->raycastTarget = false;
        fadeManager& fade = ui.addComponent<fadeManager>();
        fade.thisImage = cover;
        pad = &box(w, "Pad", ui, {0, 0, 200, 200}).addComponent<TouchPad>();
        angel = &box(w, "AngelView", ui, {800, 400, 100, 100});
        angel->addComponent<Button>();
        normal = &box(w, "NormalView", ui, {900, 400, 100, 100});
        normal->addComponent<Button>();
        for (int i = 0; i < 4; ++i) hidden.push_back(&w.entity("Hide" + std::to_string(i)));

        body.setUseGravity(false);
        body.setConstraints(RigidbodyConstraints::FreezeRotation);
        animator.setRuntimeAnimatorController(Asset<AnimatorController>(
            "camera/cameraRig.controller.json",
            w.engine().assets().load<AnimatorController>("camera/cameraRig.controller.json")));
        mover.leftController = *pad;
        tilt.fingerMaxDistance = 300;

        pm = &player.addComponent<playerMovement>();
        pm->camAnimation = camera;
        for (Entity* e : hidden) pm->hideOnDoubleTap.push_back(*e);
        pm->scene = world;
        pm->targetPos = target;
        pm->tabCenter = tabCenter;
        pm->vfx = vfx;
        pm->botAngle = 60;
        pm->topAngle = 300;
        pm->inNormalView = ground;
        // The controllers take their parts before their first frame.
        w.step();
    }

    playerMovement& movement() { return *pm; }
    Vector3 pivotEuler() const { return pivot.transform().localEulerAngles(); }

    // One finger: down, then a move to each point in a frame of its own, then up.
    void drag(int finger, Vector2 from, std::initializer_list<Vector2> to, bool lift = true) {
        w.touchDown(finger, from);
        w.step();
        for (Vector2 p : to) {
            w.touchMove(finger, p);
            w.step();
        }
        if (lift) {
            w.touchUp(finger);
            w.step();
        }
    }
};

// Two fingers `distance` apart about `centre`, the pair pointing `degrees`
// counter-clockwise from the screen's +x axis (finger 1 ahead of finger 0).
inline Vector2 pairPoint(Vector2 centre, float distance, float degrees, int finger) {
    const float r = degrees * 3.14159265f / 180.0f;
    const Vector2 half{std::cos(r) * distance / 2, std::sin(r) * distance / 2};
    return finger == 0 ? centre - half : centre + half;
}

}  // namespace sanctuary::test
