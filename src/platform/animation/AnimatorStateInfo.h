#pragma once

#include <cstdint>
#include <string_view>

namespace sanctuary {

// What an animator reports about a playing state.
struct AnimatorStateInfo {
    int32_t fullPathHash = 0;   // id of "<layer>.<state>"
    int32_t shortNameHash = 0;  // id of "<state>"
    // Cycles played: 0 at the start, 1 at the end of the first cycle; keeps rising
    // past 1 (a non-looping state then holds its last pose).
    float normalizedTime = 0;
    float length = 0;  // seconds of one cycle
    float speed = 1;   // the state's speed times the animator's
    bool loop = false;

    // True when `name` is the state's name or its "<layer>.<state>" path.
    bool isName(std::string_view name) const;
    // A non-looping state that has played to its end.
    bool finished() const { return !loop && normalizedTime >= 1; }
};

}  // namespace sanctuary
