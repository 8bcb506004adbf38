#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorStateInfo.h"

namespace sanctuary {

class Animator;
class Fields;

// A small behaviour object carried by a controller state. The controller asset
// names it by its registered type; each animator makes one instance per state
// that lists it, so its fields are per animator. Called on the main thread from
// the animator's evaluation:
//   onStateEnter   the frame the state starts (by a transition, play() or a rebind)
//   onStateUpdate  every later frame while the state plays (also while blending out)
//   onStateExit    when a transition away from it ends, or play() replaces it
//   onStateMove    after the pose is evaluated, with this frame's root motion
//                  (see Animator::deltaPosition); a type that overrides it takes
//                  the root motion instead of the animator's object
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;

    virtual std::string_view typeName() const = 0;
    // The fields the controller asset may set (as "fields" of the behaviour entry).
    virtual void describe(Fields& fields) {}

    virtual void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void onStateMove(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    // When the instance ends: its animator is destroyed or takes another controller,
    // or it was removed through Animator::destroyBehaviour.
    virtual void onDestroy() {}

    // The animator that owns this instance.
    Animator& animator() const { return *animator_; }
    bool destroyed() const { return destroyed_; }

    // True when the type overrides onStateMove and so takes the root motion.
    bool takesRootMotion() const { return takesMove_; }

private:
    friend class Animator;
    friend class StateBehaviourTypes;
    Animator* animator_ = nullptr;
    bool takesMove_ = false;
    bool destroyed_ = false;
};

// Declares the registered name of a state behaviour class inside its body.
#define SANCTUARY_STATE_BEHAVIOUR(Type)                                    \
public:                                                                     \
    static constexpr std::string_view staticTypeName = #Type;               \
    std::string_view typeName() const override { return staticTypeName; }   \
                                                                            \
private:

}  // namespace sanctuary
