#include "npc/NpcSmbRandomStart.h"

#include <random>

#include "platform/animation/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/Mathf.h"

namespace sanctuary {

namespace {
std::mt19937& generator() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return engine;
}
}  // namespace

NpcSmbRandomStart::NpcSmbRandomStart() : randomParamHash(Animator::stringToHash("Random")) {}

void NpcSmbRandomStart::describe(Fields& fields) {
    fields.field("maxNormalizedStartTime", maxNormalizedStartTime);
    if (fields.reading()) maxNormalizedStartTime = Mathf::clamp01(maxNormalizedStartTime);
}

void NpcSmbRandomStart::onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {
    if (done) return;
    animator.setInteger(randomParamHash, std::uniform_int_distribution<int32_t>(1, 12)(generator()));
    float start = std::uniform_real_distribution<float>(0.0f, 1.0f)(generator()) * maxNormalizedStartTime;
    animator.play(state.fullPathHash, layerIndex, start);
    done = true;
}

}  // namespace sanctuary
