/*
 * Moves a panel by keeping a linear `progress_` between 0 (closed) and 1 (open). setOpen picks the
 * goal, onUpdate steps towards it, and apply() turns the progress into a position.
 */
#include "platform/ui/PanelTween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/RectTransform.h"

namespace sanctuary {

void PanelTween::describe(Fields& f) {
    f.field("closedPosition", closedPosition);
    f.field("openPosition", openPosition);
    f.field("duration", duration);
    f.field("startOpen", startOpen);
    f.field("target", target);
    f.field("easing", easing);
}

void PanelTween::operations(Operations& o) {
    o.add("toggleOpenClose", this, &PanelTween::toggleOpenClose);
    o.add("open", this, &PanelTween::open);
    o.add("close", this, &PanelTween::close);
    o.addBool("setOpen", [this](bool v) { setOpen(v); });
}

void PanelTween::onCreate() { snap(startOpen); }

void PanelTween::toggleOpenClose() { setOpen(!open_); }

void PanelTween::setOpen(bool value) {
    open_ = value;
    // With a positive duration only the goal changes here, and onUpdate continues from the current
    // progress: closing from 0.4 with duration 0.3 takes 0.12 seconds.
    if (duration <= 0) {
        progress_ = open_ ? 1.0f : 0.0f;
        apply();
    }
}

void PanelTween::snap(bool openPose) {
    open_ = openPose;
    progress_ = openPose ? 1.0f : 0.0f;
    apply();
}

void PanelTween::onUpdate() {
    const float goal = open_ ? 1.0f : 0.0f;
    // At rest the position is not written again, so other code may move the panel meanwhile.
    if (progress_ == goal) return;
    // A duration set to zero during a move finishes it in this one step.
    const float step = duration > 0 ? runtime().time().deltaTime() / duration : 1.0f;
    progress_ = open_ ? std::min(goal, progress_ + step) : std::max(goal, progress_ - step);
    // Steps of a fraction of the duration add up with rounding error; land exactly.
    if (std::abs(progress_ - goal) < 1e-5f) progress_ = goal;
    apply();
}

void PanelTween::apply() {
    float t = progress_;
    // Easing shapes only the pose, never `progress_`, so a reversal causes no jump; a progress of
    // 0.25 is shown as 0.15625.
    if (easing == Easing::EaseInOut) t = t * t * (3 - 2 * t);
    const Vector3 pose = Vector3::lerp(closedPosition, openPosition, t);
    if (target == Target::LocalPosition) {
        transform().setLocalPosition(pose);
    } else if (RectTransform* rect = entity().getComponent<RectTransform>()) {
        rect->anchoredPosition = {pose.x, pose.y};
    }
}

}  // namespace sanctuary
