#pragma once

#include <cstdint>
#include <string>

namespace sanctuary {

class Runtime;

// Whether the world's lighting has settled. The lighting is taken as converged a
// set number of frames after the lighting scene became the active scene (the
// settings "lightingSceneName", default "lightingScene", and
// "lightingConvergenceFrames", default 30); it stays converged for the run,
// whatever is loaded afterwards. The engine ticks it once per frame, after the
// frame's finished scene loads.
class GlobalIllumination {
public:
    static constexpr char serviceKey[] = "GlobalIllumination";
    static constexpr int defaultConvergenceFrames = 30;

    explicit GlobalIllumination(Runtime& runtime);

    // Counts the frame; `activeSceneName` is the name of the active scene.
    void frame(const std::string& activeSceneName);
    bool converged() const { return converged_; }
    // Frames the lighting scene has been active so far (0 before).
    int framesLit() const { return framesLit_; }

private:
    Runtime& runtime_;
    int framesLit_ = 0;
    int framesNeeded_ = defaultConvergenceFrames;
    bool converged_ = false;
};

}  // namespace sanctuary
