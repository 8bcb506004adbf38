/*
 * Chains animation steps by index: endTestScenario sets a step up and starts waitToTurnOff, which
 * ends the step and calls endTestScenario with the next index. The length of animationNames bounds
 * the chain, while the lists of anchors and times may be shorter. The chain also stops if the
 * character is missing when a step begins.
 */
#include "ui/multipleAnimatorController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void multipleAnimatorController::describe(Fields& fields) {
    fields.field("test", test);
    fields.field("animationOffsets", animationOffsets);
    fields.field("animationNames", animationNames);
    fields.field("timeForAnimations", timeForAnimations);
    fields.field("animatedCharacter", animatedCharacter);
}

void multipleAnimatorController::operations(Operations& operations) {
    operations.addInt("endTestScenario", [this](int step) { endTestScenario(step); });
}

void multipleAnimatorController::onStart() {
    if (test) endTestScenario(0);
}

void multipleAnimatorController::endTestScenario(int k) {
    // The range test comes first, so the index is valid when the name is read. With three
    // non-empty names, steps 0 to 2 run and step 3 returns here.
    if (k < 0 || k >= static_cast<int>(animationNames.size()) || animationNames[static_cast<size_t>(k)].empty()) return;
    Entity* character = animatedCharacter.get();
    if (!character) return;
    auto step = static_cast<size_t>(k);
    if (step < animationOffsets.size() && animationOffsets[step]) {
        // The character keeps its world orientation and stands at the anchor's origin.
        character->setParent(animationOffsets[step].get(), true);
        character->transform().setLocalPosition(Vector3::zero());
    }
    const std::string& name = animationNames[step];
    if (auto* animator = character->getComponent<Animator>()) animator->setBool(name, true);
    // A step without a listed time waits 0 seconds.
    float seconds = step < timeForAnimations.size() ? timeForAnimations[step] : 0.0f;
    startRoutine(waitToTurnOff(name, seconds, k));
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// into animationNames could dangle if the list changed during the wait.
Routine multipleAnimatorController::waitToTurnOff(std::string name, float seconds, int step) {
    // The parameter hides the function of the same name, so the call has to be qualified.
    co_await sanctuary::seconds(seconds);
    // The character is looked up again because it may have been destroyed or replaced during the
    // wait.
    if (Entity* character = animatedCharacter.get())
        if (auto* animator = character->getComponent<Animator>()) animator->setBool(name, false);
    endTestScenario(step + 1);
}

}  // namespace sanctuary
