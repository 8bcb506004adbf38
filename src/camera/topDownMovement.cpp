/*
 * Drives a map camera from the number of fingers on the screen: one goes to pan, two go to zoom,
 * and other counts do nothing. The state of a touch is set when pan sees it begin and is read when
 * it ends, so a finger whose start pan never saw cannot start a slide or a tap. A tap ends in
 * goToScene, which is also offered as an operation.
 */
#include "camera/topDownMovement.h"

#include "camera/TouchGestures.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

namespace sanctuary {

namespace {
constexpr int mapSceneIndex = 2;
constexpr float highest = 50;
constexpr float lowest = -40;
}  // namespace

void topDownMovement::describe(Fields& f) {
    f.field("myCamera", myCamera);
    f.field("prevPosition", prevPosition);
    f.field("startSlide", startSlide);
    f.field("tapCount", tapCount);
    f.field("tapSlop", tapSlop);
}

void topDownMovement::operations(Operations& o) { o.add("goToScene", this, &topDownMovement::goToScene); }

void topDownMovement::goToScene() { runtime().service<SceneManager>().loadScene(mapSceneIndex, LoadSceneMode::Single); }

void topDownMovement::onUpdate() {
    const Input& input = runtime().service<Input>();
    if (input.touchCount() == 1) {
        runtime().log().info("swipe");
        pan(input.getTouch(0));
    } else if (input.touchCount() == 2) {
        runtime().log().info("zoom`");
        // A pinch is never a tap, also when one finger lifts first.
        tapBroken_ = true;
        const Touch& t0 = input.getTouch(0);
        const Touch& t1 = input.getTouch(1);
        zoom(TouchGestures::previousDistance(t0, t1), TouchGestures::currentDistance(t0, t1));
    }
}

void topDownMovement::pan(const Touch& touch) {
    if (touch.phase == TouchPhase::Began) {
        tapCount = 0;
        travelled_ = 0;
        tapBroken_ = false;
    }
    ++tapCount;
    // Adds up the path length and not the net shift: 6 pixels out and 6 back make 12, which is
    // over the default slop of 10.
    travelled_ += touch.deltaPosition.magnitude();
    if (touch.phase == TouchPhase::Moved) tapCount = 0;

    if (touch.phase == TouchPhase::Began) {
        startSlide = true;
    } else if (touch.phase == TouchPhase::Moved && startSlide) {
        if (entity().childCount() == 0) return;
        const Transform& pivot = entity().child(0).transform();
        const Vector2 d = touch.deltaPosition;
        const Vector2 n = d.normalized();
        const float m = d.magnitude() * 0.01f;
        const Vector3 f = pivot.forward();
        // The horizontal forward is not normalized: a steeper look pans slower.
        const Vector3 h{f.x, 0, f.z};
        // Direction times length restores the drag at 0.01 scale: 10 pixels straight up give m =
        // 0.1 and move the rig by -0.1 times h.
        transform().translate(h * (-n.y * m), Space::World);
        transform().translate(pivot.right() * (-n.x * m), Space::World);
    } else if ((touch.phase == TouchPhase::Ended) && startSlide) {
        // The slide flag alone is not enough, because it survives a pinch; tapBroken_ keeps the
        // last finger lifted after one from loading the scene.
        const bool tap = !tapBroken_ && travelled_ <= tapSlop;
        startSlide = false;
        if (tap) goToScene();
    }
}

void topDownMovement::zoom(float previousDistance, float currentDistance) {
    Entity* camera = myCamera.get();
    if (!camera) return;
    prevPosition = transform().position();
    // Fingers spreading from 200 to 240 pixels give -40 x -0.05, a step of 2 units forward.
    Vector3 next = prevPosition + camera->transform().forward() * ((previousDistance - currentDistance) * -0.05f);
    transform().setPosition(next);
    // Heights of exactly 50 and -40 are kept. A rig that starts outside the band moves only by a
    // step that lands inside it.
    if (next.y > highest || next.y < lowest) transform().setPosition(prevPosition);
}

}  // namespace sanctuary
