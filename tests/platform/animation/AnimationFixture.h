#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourTypes.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/scene/AssetStore.h"
#include "support/World.h"

namespace sanctuary::test {

// A controller parsed from JSON text, its clips inline.
inline Asset<AnimatorController> controllerFrom(World& world, const std::string& json) {
    auto parsed = AnimatorController::parse(json, "test.controller", &world.engine().assets());
    return Asset<AnimatorController>("test.controller", parsed);
}

// An animator running `json` on a new entity.
inline Animator& animatorWith(World& world, Entity& entity, const std::string& json) {
    auto& animator = entity.addComponent<Animator>();
    animator.setRuntimeAnimatorController(controllerFrom(world, json));
    return animator;
}

// Records the callbacks it gets as "<kind> <state>" lines into a shared list.
class RecordingBehaviour : public StateBehaviour {
    SANCTUARY_STATE_BEHAVIOUR(RecordingBehaviour)
public:
    static std::vector<std::string>*& sink() {
        thread_local std::vector<std::string>* list = nullptr;
        return list;
    }
    std::string label;
    void describe(Fields& fields) override { fields.field("label", label); }
    void onStateEnter(Animator&, const AnimatorStateInfo&, int) override { put("enter"); }
    void onStateUpdate(Animator&, const AnimatorStateInfo&, int) override { put("update"); }
    void onStateExit(Animator&, const AnimatorStateInfo&, int) override { put("exit"); }

private:
    void put(const char* kind) {
        if (sink()) sink()->push_back(std::string(kind) + " " + label);
    }
};

// Takes the root motion: sums the displacement it is handed.
class RootTaker : public StateBehaviour {
    SANCTUARY_STATE_BEHAVIOUR(RootTaker)
public:
    Vector3 total;
    void onStateMove(Animator& animator, const AnimatorStateInfo&, int) override { total += animator.deltaPosition(); }
};

inline void registerTestBehaviours(World& world) {
    auto& types = world.engine().components().extension<StateBehaviourTypes>();
    types.add<RecordingBehaviour>();
    types.add<RootTaker>();
}

}  // namespace sanctuary::test
