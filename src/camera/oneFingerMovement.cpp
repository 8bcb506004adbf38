/*
 * Picks the one finger that may turn the view, feeds it to lookDrag and then limits the pitch with
 * checkAngles in the same frame. lookDrag stores the finger position and the pivot's angles when a
 * touch begins, and startRot marks that these values are valid for later movement.
 */
#include "camera/oneFingerMovement.h"

#include "camera/TouchGestures.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace sanctuary {

void oneFingerMovement::describe(Fields& f) {
    f.field("botAngle", botAngle);
    f.field("topAngle", topAngle);
    f.field("startRot", startRot);
    f.field("firstpoint", firstpoint);
    f.field("secondpoint", secondpoint);
    f.field("xAngle", xAngle);
    f.field("yAngle", yAngle);
    f.field("xAngTemp", xAngTemp);
    f.field("yAngTemp", yAngTemp);
}

void oneFingerMovement::onUpdate() {
    const Input& input = runtime().service<Input>();
    const int count = input.touchCount();
    if (count == 1 && !TouchGestures::IsPointerOverUIObject(runtime(), input.getTouch(0))) {
        lookDrag(input.getTouch(0));
    } else if (count == 1) {
        // A finger that slides onto a control ends its drag; sliding off again does nothing until
        // a new touch begins.
        startRot = false;
    } else if (count == 2) {
        const Touch& t0 = input.getTouch(0);
        const Touch& t1 = input.getTouch(1);
        const bool over0 = TouchGestures::IsPointerOverUIObject(runtime(), t0);
        const bool over1 = TouchGestures::IsPointerOverUIObject(runtime(), t1);
        if (!over0 && over1)
            lookDrag(t0);
        else if (over0 && !over1)
            lookDrag(t1);
        else if (t1.phase == TouchPhase::Began)
            startRot = false;  // a second finger landing on the view ends the drag
    }
    checkAngles();
}

void oneFingerMovement::lookDrag(const Touch& touch) {
    if (entity().childCount() == 0) return;
    // The first child is the pivot, so the order of the children matters here and in checkAngles.
    Transform& pivot = entity().child(0).transform();
    if (touch.phase == TouchPhase::Began) {
        firstpoint = touch.position;
        const Vector3 e = pivot.eulerAngles();
        yAngTemp = e.y;
        xAngTemp = e.x;
        startRot = true;
    } else if (touch.phase == TouchPhase::Moved && startRot) {
        secondpoint = touch.position;
        const Screen& screen = runtime().service<Input>().screen();
        // Measured from the drag's start, so no error builds up. On a 1000-pixel-wide screen, 100
        // pixels to the right add 18 degrees.
        yAngle = yAngTemp + (secondpoint.x - firstpoint.x) * 180.0f / static_cast<float>(screen.width);
        // On a 900-pixel-high screen, 100 pixels up take off 10 degrees of pitch.
        xAngle = xAngTemp + (secondpoint.y - firstpoint.y) * -90.0f / static_cast<float>(screen.height);
        pivot.setEulerAngles({xAngle, yAngle, 0});
    }
}

void oneFingerMovement::checkAngles() {
    if (entity().childCount() == 0) return;
    Transform& pivot = entity().child(0).transform();
    const Vector3 world = pivot.eulerAngles();
    const float e = world.x;
    // Angles are compared in the 0 to 360 range: a pitch of -70 reads as 290 and is set to 300 by
    // the default limits, while -10 reads as 350 and passes.
    if (topAngle - 80 < e && e < topAngle)
        pivot.setEulerAngles({topAngle, world.y, world.z});
    else if (botAngle < e && e < botAngle + 80)
        pivot.setEulerAngles({botAngle, world.y, world.z});
}

}  // namespace sanctuary
