#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class TimelinePlayer;

// Each time its entity is activated: jumps its timeline player to the end and plays.
class ResetTimelineOnAwake : public Behaviour {
    SANCTUARY_COMPONENT(ResetTimelineOnAwake)
public:
    Ref<TimelinePlayer> director;

    void onCreate() override;
    void onEnable() override;
};

}  // namespace sanctuary
