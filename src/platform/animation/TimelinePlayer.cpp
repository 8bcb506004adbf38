/*
 * Keeps a play position in seconds and writes the sampled track values onto entities, components
 * and animator parameters. The update hook moves the position by the frame's delta time, applies
 * the wrap mode at the end and then evaluates; play and setTime evaluate at once without waiting
 * for a frame. Pausing keeps the position, while stopping resets it without writing, so targets
 * keep their last values.
 */
#include "platform/animation/TimelinePlayer.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/animation/FieldAssigner.h"
#include "platform/core/Entity.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

void TimelinePlayer::describe(Fields& fields) {
    fields.field("timeline", timeline);
    fields.field("playOnAwake", playOnAwake);
    fields.field("wrapMode", wrapMode);
    fields.field("time", time_);
}

void TimelinePlayer::operations(Operations& operations) {
    operations.add("play", [this] { play(); });
    operations.add("stop", [this] { stop(); });
    operations.add("pause", [this] { pause(); });
}

void TimelinePlayer::onCreate() {
    if (playOnAwake) play();
}

void TimelinePlayer::onUpdate() {
    if (playing_) advance(runtime().time().deltaTime());
}

void TimelinePlayer::setTime(double seconds) {
    double d = duration();
    time_ = seconds < 0 ? 0 : (seconds > d ? d : seconds);
    evaluate();
}

void TimelinePlayer::play() {
    // Without a timeline the player does not enter the playing state, so assigning one later needs
    // another play call.
    if (!timeline) return;
    playing_ = true;
    evaluate();
}

void TimelinePlayer::stop() {
    playing_ = false;
    time_ = 0;
}

void TimelinePlayer::advance(double deltaTime) {
    double d = duration();
    // Covers a missing timeline, whose duration is 0; the modulo below would otherwise yield NaN.
    if (d <= 0) return;
    time_ += deltaTime;
    if (time_ >= d) {
        switch (wrapMode) {
            case TimelineWrapMode::Hold: time_ = d; break;
            // The overshoot is kept so loops do not lose time: with a duration of 2, a time of 2.5
            // becomes 0.5. The modulo also copes with a frame longer than the whole timeline.
            case TimelineWrapMode::Loop: time_ = std::fmod(time_, d); break;
            case TimelineWrapMode::None:
                // The last values are written before the player stops.
                time_ = d;
                evaluate();
                // Must follow the evaluation, since it sets the time to 0; returning here skips
                // the final evaluation, which would write the start values.
                stop();
                return;
        }
    }
    evaluate();
}

void TimelinePlayer::evaluate() {
    if (!timeline) return;
    auto t = static_cast<float>(time_);
    for (auto& track : timeline->tracks) {
        Entity* target = track.target.empty() ? &entity() : entity().find(track.target);
        // A missing entity, component or animator skips just this track; the others are still
        // written.
        if (!target) continue;
        float value = track.sample(t);
        if (track.kind == TimelineTrackKind::Field) {
            if (Component* c = target->getComponentByTypeName(track.component))
                FieldAssigner::assign(*c, track.field, value);
            continue;
        }
        auto* animator = target->getComponent<Animator>();
        if (!animator) continue;
        switch (track.parameterType) {
            case TimelineParameterType::Float: animator->setFloat(track.parameter, value); break;
            case TimelineParameterType::Int:
                // Rounds to nearest, which matters for int tracks set to blend: 2.6 is written as
                // 3, not cut to 2.
                animator->setInteger(track.parameter, static_cast<int32_t>(std::lround(value)));
                break;
            case TimelineParameterType::Bool: animator->setBool(track.parameter, value != 0); break;
        }
    }
}

}  // namespace sanctuary
