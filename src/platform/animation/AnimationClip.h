#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class AssetStore;

// What one curve of a clip animates.
enum class CurveProperty : uint8_t {
    LocalPosition,  // a bone's local position (Vector3 keys)
    LocalRotation,  // a bone's local rotation (quaternion keys, slerped)
    Parameter,      // a float parameter of the animator playing the clip
    Field,          // a float field of a component on a bone (through its described fields)
};

// One keyframe curve. Keys are sorted by time (seconds, >= 0); values between
// keys blend linearly (rotations by normalized lerp), values outside hold the end keys.
struct AnimationCurve {
    // The bone: a "/"-separated child path below the animator's entity; "" is that entity.
    std::string path;
    CurveProperty property = CurveProperty::LocalPosition;
    // For Parameter: the parameter name. For Field: the component type and field names.
    std::string parameter;
    std::string component;
    std::string field;
    std::vector<float> times;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    std::vector<float> values;

    Vector3 samplePosition(float time) const;
    Quaternion sampleRotation(float time) const;
    float sampleValue(float time) const;
};

// A keyframe animation loaded from a JSON asset (see docs/animation.md). Shared
// read-only between the animators that play it.
struct AnimationClip {
    std::string name;
    // Seconds, > 0. Defaults to the time of the last key.
    float length = 1;
    bool loop = false;
    // When set, the curves on the root ("") are not written to the animator's
    // entity: their change per frame becomes the animator's root motion.
    bool rootMotion = false;
    std::vector<AnimationCurve> curves;

    // The root curves (-1 when absent), found at load.
    int rootPositionCurve = -1;
    int rootRotationCurve = -1;

    // Parses clip JSON; throws std::runtime_error naming `origin` and the key on bad input.
    static std::shared_ptr<AnimationClip> parse(const std::string& text, const std::string& origin);
    static std::shared_ptr<AnimationClip> loadAsset(AssetStore& store, const std::string& path);
};

}  // namespace sanctuary
