/*
 * Moves the player and camera to a location marker while the location's animation, audio and texts
 * are switched. jumpTo does all the preparation: it undoes the world's turn, updates the panels
 * and stores the start and end poses. onFixedUpdate then blends between these poses once
 * startMoving is set, either by jumpTo itself or, after a wait in the sky, by waitForCam. camDone
 * tells jumpTo which of the two applies.
 */
#include "camera/jumpToManager.h"

#include "info/animationController.h"
#include "info/audioController.h"
#include "info/infoManager.h"
#include "info/toggleImages.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/ScrollView.h"
#include "ui/fadeManager.h"

namespace sanctuary {

void jumpToManager::describe(Fields& f) {
    f.field("jumpLocations", jumpLocations);
    f.field("jumpToSky", jumpToSky);
    f.field("audioButton", audioButton);
    f.field("myAudio", myAudio);
    f.field("myInfo", myInfo);
    f.field("scene", scene);
    f.field("inSky", inSky);
    f.field("infoScroll", infoScroll);
    f.field("target", target);
    f.field("startMoving", startMoving);
    f.field("camDone", camDone);
    f.field("myAnimations", myAnimations);
    f.field("camStartAngle", camStartAngle);
    f.field("playerAngleStart", playerAngleStart);
    f.field("endAngleForPlayer", endAngleForPlayer);
    f.field("endAngleForCam", endAngleForCam);
    f.field("camfade", camfade);
    f.field("playerTransform", playerTransform);
    f.field("camTranform", camTranform);
    f.field("playerCollider", playerCollider);
    f.field("lerpTime", lerpTime);
    f.field("currentLerpTime", currentLerpTime);
    f.field("startPos", startPos);
    f.field("endPos", endPos);
}

void jumpToManager::operations(Operations& o) { o.add("jumpTo", this, &jumpToManager::jumpTo); }

void jumpToManager::onStart() {
    // Taken before the first jump, because jumpTo's undo goes back to what is remembered here.
    worldTurn_.remember(scene.get());
    if (!myAnimations) myAnimations = entity().getComponent<animationController>();
    if (Entity* ui = runtime().find("UI")) camfade = ui->getComponent<fadeManager>();
    if (Entity* player = playerTransform.get()) playerCollider = player->getComponent<CapsuleCollider>();
}

void jumpToManager::jumpTo(int i) {
    Entity* marker = i >= 0 && static_cast<size_t>(i) < jumpLocations.size() ? jumpLocations[static_cast<size_t>(i)].get()
                                                                                : nullptr;
    Entity* player = playerTransform.get();
    // Refused before the fade or any panel is touched, so a bad index leaves the current location
    // fully in place.
    if (!marker || !player) {
        runtime().log().warning("jumpToManager: no location {0} to jump to", i);
        return;
    }
    if (fadeManager* fade = camfade.get()) fade->FadeInFadeOut(0.5f);
    // The turn is undone before the marker's position is read below; a marker that turns with the
    // world would otherwise give a turned destination.
    worldTurn_.undo(scene.get());
    animationController* animations = myAnimations.get();
    if (animations) animations->hideAnimation();
    if (ScrollView* scroll = infoScroll.get()) scroll->setVerticalNormalizedPosition(1);
    // An index past the end of jumpToSky counts as false, so in the sky such a location waits.
    const bool skyFlag = static_cast<size_t>(i) < jumpToSky.size() && jumpToSky[static_cast<size_t>(i)];
    if (inSky && !skyFlag) {
        camDone = false;
        // A wait of an earlier jump must not start this one's move early.
        stopRoutine(waiting_);
        waiting_ = startRoutine(waitForCam());
    }
    // Set after the hide and before playAnimation, since neither call is given an index. It is
    // also stored when narration is off and nothing is played.
    if (animations) animations->currentAnimation = i;
    // Without a narration toggle the narration counts as wanted, its default.
    const toggleImages* toggle = audioButton.get();
    if (!toggle || toggle->userWantsAudio()) {
        if (animations) animations->playAnimation();
        if (audioController* audio = myAudio.get()) audio->jumpToAudio(i);
    } else {
        if (audioController* audio = myAudio.get()) audio->changeAudio(i);
    }
    if (infoManager* info = myInfo.get()) info->updateLocationIndex(i);
    // Off from here, through any wait, until the last step of the move turns it on again.
    if (CapsuleCollider* capsule = playerCollider.get()) capsule->setEnabled(false);
    target = marker;
    Transform& mark = marker->transform();
    if (Entity* camera = camTranform.get()) camStartAngle = camera->transform().localRotation();
    playerAngleStart = player->transform().localRotation();
    const Vector3 e = mark.localEulerAngles();
    // A marker heading of 30 degrees gives the player a heading of 120.
    endAngleForPlayer = Quaternion::euler(0, e.y + 90, 0);
    // The marker's z angle becomes the camera's pitch, its x angle the roll.
    endAngleForCam = Quaternion::euler(-e.z, 0, e.x);
    // playerAngleStart is read before this line, so the blend still begins at the old heading; the
    // first step of the move replaces the 90 degrees set here.
    player->transform().setLocalRotation(Quaternion::euler(0, 90, 0));
    currentLerpTime = 0;
    // Read from the player's present position, so a jump made during a move continues from where
    // the player is.
    startPos = player->transform().position();
    endPos = mark.position();
    if (camDone) startMoving = true;
}

Routine jumpToManager::waitForCam() {
    co_await seconds(0.5);
    startMoving = true;
    camDone = true;
}

void jumpToManager::onFixedUpdate() {
    if (!startMoving) return;
    currentLerpTime += runtime().time().fixedDeltaTime();
    // The closing step does not return here: with the time cut back to lerpTime, t is exactly 1
    // and the code below writes the exact end pose.
    if (currentLerpTime > lerpTime) {
        currentLerpTime = lerpTime;
        if (CapsuleCollider* capsule = playerCollider.get()) capsule->setEnabled(true);
        startMoving = false;
    }
    // A zero or negative lerpTime gives t = 1, which avoids the division and reaches the end pose
    // in one step.
    const float t = lerpTime > 0 ? currentLerpTime / lerpTime : 1.0f;
    if (Entity* camera = camTranform.get())
        camera->transform().setLocalRotation(Quaternion::lerp(camStartAngle, endAngleForCam, t));
    if (Entity* player = playerTransform.get()) {
        player->transform().setLocalRotation(Quaternion::lerp(playerAngleStart, endAngleForPlayer, t));
        player->transform().setPosition(startPos + (endPos - startPos) * t);
    }
}

}  // namespace sanctuary
