/*
 * Drives one animated object at a time, picked from a list by an index that outside callers
 * change. Play, pause and hide look the object up through current() and do nothing when it gives
 * null. Changing the index neither hides the old object nor shows the new one, so a switch needs
 * hideAnimation() before changeCurrentAnimation() and playAnimation() after it.
 */
#include "info/animationController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"

namespace sanctuary {

void animationController::describe(Fields& f) {
    f.field("animations", animations);
    f.field("currentAnimation", currentAnimation);
    f.field("sleepMode", sleepMode);
}

void animationController::operations(Operations& o) {
    o.add("pauseAnimation", this, &animationController::pauseAnimation);
    o.add("hideAnimation", this, &animationController::hideAnimation);
    o.add("playAnimation", this, &animationController::playAnimation);
    o.add("changeCurrentAnimation", this, &animationController::changeCurrentAnimation);
    o.add("changeSleepMode", this, &animationController::changeSleepMode);
}

// changeCurrentAnimation() stores its index unchecked, so the range is tested here on each use;
// with 3 entries, -1 and 3 both give null.
Entity* animationController::current() const {
    if (currentAnimation < 0 || currentAnimation >= static_cast<int>(animations.size())) return nullptr;
    return animations[static_cast<size_t>(currentAnimation)].get();
}

// Speed 0 freezes the pose and leaves "start" and the active state alone, so playAnimation() can
// carry on by restoring speed 1.
void animationController::pauseAnimation() {
    if (Entity* e = current())
        if (auto* a = e->getComponent<Animator>()) a->setSpeed(0);
}

void animationController::hideAnimation() {
    Entity* e = current();
    if (!e) return;
    if (auto* a = e->getComponent<Animator>()) a->setBool("start", false);
    e->setActive(false);
}

void animationController::playAnimation() {
    Entity* e = current();
    if (!e) return;
    e->setActive(true);
    if (auto* a = e->getComponent<Animator>()) {
        a->setBool("start", true);
        a->setSpeed(1);
    }
}

// The screen timeout is written only here, so assigning the sleepMode field alone does not change
// it.
void animationController::changeSleepMode(bool mode) {
    sleepMode = mode;
    runtime().service<Input>().screen().sleepTimeout = mode ? sleepTimeoutSystemSetting : sleepTimeoutNeverSleep;
}

}  // namespace sanctuary
