#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace sanctuary {

class AssetStore;

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameterDefinition {
    std::string name;
    int32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    double defaultValue = 0;
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

// One condition of a transition: a test of a parameter against a threshold
// (If/IfNot for bools and triggers).
struct TransitionCondition {
    int parameter = 0;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// A transition to another state of the same layer. It fires when all its
// conditions hold and, with an exit time, once the source state's normalized
// time reaches `exitTime` (for looping states: each time a cycle passes it).
struct StateTransition {
    int target = 0;  // state index in the layer
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // Blend time in seconds, >= 0; 0 switches at once.
    float duration = 0.25f;
    // Normalized time at which the target state starts.
    float offset = 0;
};

// A state behaviour named on a state: its registered type name and its field
// values as JSON object text.
struct StateBehaviourEntry {
    std::string type;
    std::string fields;
};

// One clip of a state's blend, played fully where the blend parameter equals `threshold`.
struct BlendMotion {
    float threshold = 0;
    std::shared_ptr<const AnimationClip> clip;
    std::string clipPath;
};

struct AnimatorStateDefinition {
    std::string name;
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;  // hash of "<layer name>.<state name>"
    // May be empty: such a state plays for `length` seconds and then reports its end.
    std::shared_ptr<const AnimationClip> clip;
    std::string clipPath;
    // A 1-D blend: the float parameter (index into the controller's parameters) and
    // the motions by rising threshold; between two thresholds their clips blend
    // linearly, beyond the ends the end motion plays. Empty for a plain clip.
    int blendParameter = -1;
    std::vector<BlendMotion> motions;
    float speed = 1;
    // Seconds; the clip's length when there is a clip.
    float length = 1;
    bool loop = false;
    std::vector<StateTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;
};

struct AnimatorLayerDefinition {
    std::string name;
    float defaultWeight = 1;
    int entryState = 0;
    // Bone paths this layer writes; empty means every bone.
    std::vector<std::string> mask;
    std::vector<AnimatorStateDefinition> states;
    // Transitions tested from whatever state is current (never to the current state itself).
    std::vector<StateTransition> anyStateTransitions;
};

// An animation controller asset: parameters, layers, states, transitions and
// the state behaviours they carry. An override controller file names a base
// controller and replaces some of its clips; it loads as the base with the
// clips replaced. Shared read-only between animators.
class AnimatorController {
public:
    std::string name;
    // Set for override controllers: the base controller's asset path.
    std::string basePath;
    std::vector<AnimatorParameterDefinition> parameters;
    std::vector<AnimatorLayerDefinition> layers;

    // The id of a name (32-bit FNV-1a); the same name always gives the same id.
    static int32_t hash(std::string_view name);

    // Index of the parameter with this id, or -1.
    int parameterIndex(int32_t hash) const;
    // Index of the state in `layer` whose full-path or short-name id is `hash`, or -1.
    int stateIndex(int layer, int32_t hash) const;

    // Parses controller JSON (see docs/animation.md). Clip paths load through
    // `store` (clips may also be inline objects). Throws std::runtime_error
    // naming `origin` and the key on bad input.
    static std::shared_ptr<AnimatorController> parse(const std::string& text, const std::string& origin,
                                                     AssetStore* store);
    static std::shared_ptr<AnimatorController> loadAsset(AssetStore& store, const std::string& path);
};

}  // namespace sanctuary
