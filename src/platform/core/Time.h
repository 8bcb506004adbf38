#pragma once

#include <cstdint>

namespace sanctuary {

// Frame timing, owned by the Runtime and advanced by the Engine's frame loop.
// All values are seconds unless said otherwise.
class Time {
public:
    // Length of the current frame (or of the physics step while physics hooks run).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    // Length of one physics step, > 0 (0.02 by default).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0 ? step : fixedDeltaTime_; }
    // Game time at the start of this frame (the physics time inside physics hooks).
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double fixedTime() const { return fixedTime_; }
    // Real time since the engine started; with the manual clock it advances with the frames.
    double realtimeSinceStartup() const { return realtime_; }
    // Frames begun so far; the first frame is 1.
    uint64_t frameCount() const { return frameCount_; }
    // Longest frame the game clock accepts; longer frames are cut to it.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Runtime;
    float deltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    double time_ = 0;
    double fixedTime_ = 0;
    double realtime_ = 0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace sanctuary
