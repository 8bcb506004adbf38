#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorStateInfo.h"
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class Component;

// An animation controller on an entity: runs a controller asset's layers and
// states, writes the clips' poses to the bones below its entity, hands root
// motion to its state behaviours or its own entity, and keeps the parameters
// (bool, integer, float, trigger) addressed by name or by the id of the name.
//
// Evaluation runs once per frame in the animator's late-update hook, after every
// update hook and resumed routine of the frame, so parameters written there act in
// the same frame (evaluate() may also be driven by hand). Play requests and
// rebinds take effect at the next evaluation. Without a controller it only keeps
// parameters: setting one that does not exist creates it, reading one gives 0.
class Animator : public Behaviour {
    SANCTUARY_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    // The controller asset (or override controller) it runs; may be empty.
    Asset<AnimatorController> controller;
    // The humanoid rig description used by getBoneTransform; may be empty.
    Asset<HumanoidRig> rig;
    // Root motion moves the entity when no state behaviour takes it.
    bool applyRootMotion = true;

    void describe(Fields& fields) override;
    void onCreate() override;
    void onLateUpdate() override;
    void onDestroy() override;

    // The id of a parameter or state name (32-bit FNV-1a).
    static int32_t stringToHash(std::string_view name) { return AnimatorController::hash(name); }

    // --- controller ---
    const AnimatorController* runtimeAnimatorController() const { return controller.get(); }
    // Installs another controller (an override controller for instance): the state behaviours of the old one end, the new
    // one starts at its entry states with default parameters.
    void setRuntimeAnimatorController(Asset<AnimatorController> value);
    // Back to the entry state of every layer with default parameters and layer
    // weights, bones looked up again; the state behaviours stay (their enter runs again).
    void rebind();
    // Advances the controller by `deltaTime` seconds of game time (times speed) and
    // writes the pose. Allocation-free once bound.
    void evaluate(float deltaTime);
    // Multiplies the playback rate of every state; 0 pauses, >= 0.
    float speed() const { return speed_; }
    void setSpeed(float value) { speed_ = value < 0 ? 0 : value; }

    // --- parameters ---
    void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value); }
    bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
    void setInteger(std::string_view name, int32_t value) { setInteger(stringToHash(name), value); }
    int32_t getInteger(std::string_view name) const { return getInteger(stringToHash(name)); }
    void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value); }
    float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
    // A trigger stays set until resetTrigger or until a transition that tests it fires.
    void setTrigger(std::string_view name) { setTrigger(stringToHash(name)); }
    void resetTrigger(std::string_view name) { resetTrigger(stringToHash(name)); }

    void setBool(int32_t id, bool value) { set(id, value ? 1.0 : 0.0, AnimatorParameterType::Bool); }
    bool getBool(int32_t id) const { return value(id) != 0.0; }
    void setInteger(int32_t id, int32_t value) { set(id, value, AnimatorParameterType::Int); }
    int32_t getInteger(int32_t id) const { return static_cast<int32_t>(value(id)); }
    void setFloat(int32_t id, float value);
    // Moves the float towards `value` as a critically damped spring that would
    // reach it in about `dampTime` seconds; call once per frame with the frame's
    // `deltaTime`. A dampTime <= 0 sets it at once.
    void setFloat(int32_t id, float value, float dampTime, float deltaTime);
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        setFloat(stringToHash(name), value, dampTime, deltaTime);
    }
    float getFloat(int32_t id) const { return static_cast<float>(value(id)); }
    void setTrigger(int32_t id) { set(id, 1.0, AnimatorParameterType::Trigger); }
    void resetTrigger(int32_t id) { set(id, 0.0, AnimatorParameterType::Trigger); }

    // --- layers and states ---
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Index of the layer with this name, or -1.
    int getLayerIndex(std::string_view name) const;
    // Weight 0..1; layer 0 always blends fully. Out-of-range layers read 0 and ignore writes.
    float getLayerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);
    // Starts the state (by name, "<layer>.<state>" path or either id) on `layer`
    // (-1: the first layer that has it) at `normalizedTime`, cancelling any
    // transition; takes effect at the next evaluation. False when there is no such state.
    bool play(std::string_view state, int layer = -1, float normalizedTime = 0);
    bool play(int32_t stateId, int layer = -1, float normalizedTime = 0);
    bool hasState(int layer, int32_t stateId) const;
    // The state playing on `layer` (during a transition: the one being left).
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    // During a transition: the state being entered; otherwise an empty info.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer) const;
    bool isInTransition(int layer) const;

    // --- root motion (valid during and after an evaluation) ---
    // This frame's root displacement in world units and its turn.
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }
    // The root pose with this frame's root motion applied. Setting it moves the entity.
    Vector3 rootPosition() const { return rootPosition_; }
    Quaternion rootRotation() const { return rootRotation_; }
    void setRootPosition(Vector3 position);
    void setRootRotation(Quaternion rotation);

    // --- humanoid bones ---
    // The transform of `bone` by the rig description, or nullptr when the rig lacks
    // it or the path names no entity below this one.
    Transform* getBoneTransform(HumanBone bone) const;
    void setRig(Asset<HumanoidRig> value) { rig = std::move(value); }

    // --- state behaviours ---
    // Every live state behaviour instance of this animator (of type T), in state order.
    template <class T = StateBehaviour>
    std::vector<T*> getBehaviours() const {
        std::vector<T*> out;
        for (auto& b : behaviours_)
            if (!b.instance->destroyed())
                if (auto* t = dynamic_cast<T*>(b.instance.get())) out.push_back(t);
        return out;
    }
    // Removes an instance from its state: its onDestroy runs at once, it gets no
    // more callbacks.
    void destroyBehaviour(StateBehaviour& behaviour);

private:
    struct Parameter {
        int32_t hash;
        AnimatorParameterType type;
        double value;
        double defaultValue;
        float velocity = 0;  // for damped float writes
    };
    // One animated property of one target, shared by every clip curve on it.
    struct Binding {
        CurveProperty property;
        std::string path;
        std::string key;  // parameter name, or "<component>.<field>"
        Ref<Entity> target;
        Ref<Component> component;
        std::string field;
        int parameter = -1;  // index into parameters_
    };
    struct BoundBehaviour {
        std::unique_ptr<StateBehaviour> instance;
        int layer;
        int state;
    };
    struct StateRun {
        int first = 0;  // this state's range in behaviours_
        int count = 0;
        // Per motion of the state, per clip curve: binding index, or -1 for none (root curves).
        std::vector<std::vector<int>> motionBindings;
    };
    struct Slot {
        int state = -1;
        float time = 0;          // normalized
        float previousTime = 0;  // before this frame's advance
        bool entered = false;
    };
    struct LayerRun {
        Slot current;
        Slot next;  // state < 0 when not in transition
        float elapsed = 0;
        float duration = 0;
        float weight = 1;
        int pendingState = -1;
        float pendingTime = 0;
        std::vector<StateRun> states;
        std::vector<uint8_t> writes;  // per binding: inside the layer's mask
    };
    enum class Callback { Enter, Update, Exit, Move };

    double value(int32_t id) const;
    void set(int32_t id, double value, AnimatorParameterType type);
    Parameter* find(int32_t id);
    const Parameter* find(int32_t id) const;
    void bind();
    void retireBehaviours();
    void resolveBindings();
    int bindingFor(const AnimationCurve& curve);
    void resetRun();
    AnimatorStateInfo info(int layer, const Slot& slot) const;
    // Calls one callback on the behaviours of a slot's state; false when a
    // callback rebound the animator or changed its controller (stop the evaluation).
    bool notify(int layer, const Slot& slot, Callback callback);
    bool conditionsHold(const StateTransition& t) const;
    void consumeTriggers(const StateTransition& t);
    const StateTransition* findTransition(const LayerRun& run, const AnimatorLayerDefinition& def) const;
    bool stepLayer(int layer, float deltaTime);
    void advance(Slot& slot, const AnimatorStateDefinition& state, float deltaTime) const;
    void samplePose();
    // The share of each of the state's motions at the blend parameter's value (two at most).
    void motionWeights(const AnimatorStateDefinition& state, float (&weights)[2], int (&motions)[2]) const;
    void accumulate(int layer, const Slot& slot, float weight);
    void rootMotionOf(const AnimatorStateDefinition& state, const Slot& slot, float weight, Vector3& position,
                      Quaternion& rotation) const;
    void clipRootMotion(const AnimationClip& clip, bool loop, const Slot& slot, float weight, Vector3& position,
                        Quaternion& rotation) const;
    void moveRoot();

    float speed_ = 1;
    bool bound_ = false;
    uint32_t generation_ = 0;  // rises with every rebind and controller change
    std::vector<Parameter> parameters_;
    std::vector<LayerRun> layers_;
    std::vector<BoundBehaviour> behaviours_;
    // Instances of a replaced controller, kept until no callback can be running on them.
    std::vector<BoundBehaviour> retired_;
    std::vector<Binding> bindings_;
    // Per binding, reused every frame: the layer's blend and the pose so far.
    std::vector<Vector3> layerPosition_, posePosition_;
    std::vector<Quaternion> layerRotation_, poseRotation_;
    std::vector<float> layerValue_, poseValue_, layerWeight_;
    std::vector<uint8_t> poseSet_;
    std::vector<StateBehaviour*> movers_;
    Vector3 deltaPosition_;
    Quaternion deltaRotation_;
    Vector3 rootPosition_;
    Quaternion rootRotation_;
};

}  // namespace sanctuary
