#pragma once

#include <cstdint>

#include "platform/animation/StateBehaviour.h"

namespace sanctuary {

// On a state that should not run in step across NPCs: the first time the state
// is entered it writes "Random" (1..12) and restarts the state at a random point
// up to `maxNormalizedStartTime` of its cycle. Later entries run unaltered.
class NpcSmbRandomStart : public StateBehaviour {
    SANCTUARY_STATE_BEHAVIOUR(NpcSmbRandomStart)
public:
    float maxNormalizedStartTime = 1;  // 0..1
    int32_t randomParamHash;
    bool done = false;

    NpcSmbRandomStart();
    void describe(Fields& fields) override;
    void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace sanctuary
