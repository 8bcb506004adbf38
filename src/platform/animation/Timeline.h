#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sanctuary {

class AssetStore;

// What one timeline track writes.
enum class TimelineTrackKind : uint8_t {
    Field,      // a number or bool field of a component on the target entity
    Parameter,  // a parameter of the target entity's Animator
};

// How a parameter track writes its value.
enum class TimelineParameterType : uint8_t { Float, Int, Bool };

// One track: keyed values written to one target at the timeline's time. Keys are
// [time, value] pairs with rising times; values between keys blend linearly
// (integer and bool tracks step: a key holds until the next one).
struct TimelineTrack {
    // The target entity: a "/"-separated child path below the player's entity; "" is that entity.
    std::string target;
    TimelineTrackKind kind = TimelineTrackKind::Field;
    std::string component;  // Field: the component's type name
    std::string field;      // Field: the field name
    std::string parameter;  // Parameter: the parameter name
    TimelineParameterType parameterType = TimelineParameterType::Float;
    bool step = false;
    std::vector<float> times;
    std::vector<float> values;

    float sample(float time) const;
};

// A timeline asset: a duration and tracks (see docs/animation.md). Shared read-only.
struct Timeline {
    std::string name;
    // Seconds, > 0. Defaults to the last key's time.
    float duration = 1;
    std::vector<TimelineTrack> tracks;

    // Parses timeline JSON; throws std::runtime_error naming `origin` and the key on bad input.
    static std::shared_ptr<Timeline> parse(const std::string& text, const std::string& origin);
    static std::shared_ptr<Timeline> loadAsset(AssetStore& store, const std::string& path);
};

}  // namespace sanctuary
