#pragma once

#include "platform/animation/Timeline.h"
#include "platform/core/Behaviour.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class Operations;

// What a timeline player does when its time reaches the end.
enum class TimelineWrapMode : int32_t {
    Hold = 0,  // stays at the end, still playing, writing the last values
    Loop = 1,  // starts over from the beginning
    None = 2,  // stops, and the time returns to 0
};

// Plays a timeline asset on its entity: while playing, the time advances by the
// frame's game time in the update hook and every track writes its value at that
// time. Setting the time writes the values at once.
class TimelinePlayer : public Behaviour {
    SANCTUARY_COMPONENT(TimelinePlayer)
public:
    Asset<Timeline> timeline;
    bool playOnAwake = false;
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;

    void describe(Fields& fields) override;
    void operations(Operations& operations) override;
    void onCreate() override;
    void onUpdate() override;

    // Seconds from the timeline's start, 0..duration.
    double time() const { return time_; }
    void setTime(double seconds);
    // The timeline's length in seconds (0 without a timeline).
    double duration() const { return timeline ? timeline->duration : 0.0; }
    bool playing() const { return playing_; }
    // Starts (or goes on) playing from the current time.
    void play();
    // Stops playing; the time returns to 0.
    void stop();
    void pause() { playing_ = false; }
    // Writes every track's value at the current time.
    void evaluate();

private:
    void advance(double deltaTime);
    double time_ = 0;
    bool playing_ = false;
};

}  // namespace sanctuary
