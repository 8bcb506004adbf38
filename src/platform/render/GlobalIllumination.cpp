/*
 * Counts frames from the first one on which the lighting scene is active, and latches converged_
 * at the needed number. A framesLit_ of 0 also means "not started": the settings are read only
 * then, so later scene changes do not disturb the count.
 */
#include "platform/render/GlobalIllumination.h"

#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace sanctuary {

namespace {

int convergenceFrames(Runtime& runtime) {
    std::string text = runtime.settings().get("lightingConvergenceFrames");
    if (text.empty()) return GlobalIllumination::defaultConvergenceFrames;
    int frames = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
    // Trailing text is refused too: "12x" gives the default, not 12.
    if (error != std::errc() || end != text.data() + text.size() || frames < 0) {
        runtime.log().warning("Setting \"lightingConvergenceFrames\" is not a frame count: \"{0}\"; {1} is used", text,
                              GlobalIllumination::defaultConvergenceFrames);
        return GlobalIllumination::defaultConvergenceFrames;
    }
    return frames;
}

}  // namespace

GlobalIllumination::GlobalIllumination(Runtime& runtime) : runtime_(runtime) {}

void GlobalIllumination::frame(const std::string& activeSceneName) {
    if (converged_) return;
    if (framesLit_ == 0) {
        if (activeSceneName != runtime_.settings().get("lightingSceneName", "lightingScene")) return;
        framesNeeded_ = convergenceFrames(runtime_);
    }
    ++framesLit_;
    // The frame is counted before this test, so a setting of 0 acts like 1.
    if (framesLit_ >= framesNeeded_) converged_ = true;
}

}  // namespace sanctuary
