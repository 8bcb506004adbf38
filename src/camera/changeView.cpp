/*
 * Glides the view between a ground pose and a sky pose, both given by marker entities. Each switch
 * only records start and end values and sets move; onFixedUpdate then does the moving until the
 * time runs out. A switch made during a glide overwrites those values and restarts the clock.
 * onStart must run first, as it supplies the parent and its original height.
 */
#include "camera/changeView.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

void changeView::describe(Fields& f) {
    f.field("SkyView", SkyView);
    f.field("GroundView", GroundView);
    f.field("useRotation", useRotation);
    f.field("move", move);
    f.field("lerpTime", lerpTime);
    f.field("currentLerpTime", currentLerpTime);
    f.field("startPos", startPos);
    f.field("endPos", endPos);
    f.field("angleStart", angleStart);
    f.field("angleEnd", angleEnd);
    f.field("originalYposition", originalYposition);
    f.field("moveParent", moveParent);
    f.field("parentPos", parentPos);
    f.field("parentEnd", parentEnd);
    f.field("parent", parent);
    f.field("myTransform", myTransform);
}

void changeView::operations(Operations& o) {
    o.add("toNormalView", this, &changeView::toNormalView);
    o.add("toBirdEyeView", this, &changeView::toBirdEyeView);
}

void changeView::onStart() {
    myTransform = &entity();
    parent = entity().parent();
    if (Entity* p = parent.get()) originalYposition = p->transform().position().y;
}

void changeView::toNormalView(bool unlockRotation) {
    Entity* ground = GroundView.get();
    // Returning before any write lets a glide already under way carry on when the marker is
    // missing.
    if (!ground) return;
    useRotation = unlockRotation;
    currentLerpTime = 0;
    startPos = transform().localPosition();
    endPos = ground->transform().localPosition();
    angleStart = transform().localRotation();
    const Vector3 own = transform().localEulerAngles();
    // Only the pitch comes from the marker; yaw and roll stay the view's own.
    angleEnd = {ground->transform().localEulerAngles().x, own.y, own.z};
    moveParent = parent.get() != nullptr;
    if (Entity* p = parent.get()) {
        parentPos = p->transform().position();
        // The parent returns to its starting height but keeps the x and z it has reached.
        parentEnd = {parentPos.x, originalYposition, parentPos.z};
    }
    move = true;
}

void changeView::toBirdEyeView(bool unlockRotation) {
    Entity* sky = SkyView.get();
    if (!sky) return;
    useRotation = unlockRotation;
    if (Entity* p = parent.get()) {
        const float a = p->transform().localEulerAngles().y;
        if (a != 90) {
            runtime().log().info("{0}", a);
            runtime().log().info("fixing rotation");
            p->transform().setLocalRotation(Quaternion::euler(0, 90, 0));
            // The view keeps the world heading the parent had, and its pitch and roll.
            const Vector3 own = transform().localEulerAngles();
            // With the parent at 30 degrees, the parent becomes 90 and the view's local yaw 30 -
            // 90 = -60, which adds up to 30 again.
            transform().setLocalEulerAngles({own.x, a - 90, own.z});
        }
    }
    currentLerpTime = 0;
    const Vector3 skyLocal = sky->transform().localPosition();
    const float b = skyLocal.z;
    const float c = skyLocal.y;
    // The glide begins at sky height directly over the parent's origin, not at the view's present
    // position.
    startPos = {0, c, 0};
    if (unlockRotation) {
        const Vector3 f = transform().forward();
        runtime().log().info("forward vector is {0}", format("({0:F2}, {1:F2}, {2:F2})", f.x, f.y, f.z));
        // Shifts the view along its own heading, expressed in the frame of a parent turned by 90
        // degrees. With b = -10, a forward of (1, 0, 0) gives (0, c, -10), the same as the locked
        // case, and (0, 0, 1) gives (10, c, 0).
        endPos = {-(b * f.z), c, b * f.x};
    } else {
        runtime().log().info("unlock false");
        endPos = {0, c, b};
    }
    angleStart = transform().localRotation();
    const Vector3 own = transform().localEulerAngles();
    angleEnd = {sky->transform().localEulerAngles().x, own.y, own.z};
    // Clears what an earlier toNormalView may have set, so the parent stays put during this glide.
    moveParent = false;
    move = true;
}

void changeView::onFixedUpdate() {
    if (!move) return;
    currentLerpTime += runtime().time().fixedDeltaTime();
    // Clamping makes the last step land exactly on the end: with lerpTime 0.05 and steps of 0.02,
    // t runs 0.4, 0.8, 1.
    if (currentLerpTime > lerpTime) {
        currentLerpTime = lerpTime;
        move = false;
    }
    // A lerpTime of zero finishes in one step instead of dividing by zero.
    const float t = lerpTime > 0 ? currentLerpTime / lerpTime : 1.0f;
    if (useRotation) {
        // Start and end stay fixed through the glide, so every step writes the same
        // rotation: the end angles whenever the two angle vectors' lengths differ by
        // 360 or less.
        const Vector3 v = Vector3::rotateTowards(angleStart.eulerAngles(), angleEnd, 360, 360);
        transform().setLocalEulerAngles(v);
    }
    if (moveParent)
        if (Entity* p = parent.get()) p->transform().setPosition(parentPos + (parentEnd - parentPos) * t);
    transform().setLocalPosition(startPos + (endPos - startPos) * t);
}

}  // namespace sanctuary
