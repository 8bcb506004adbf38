#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

// Slides a panel between a closed and an open pose: the anchored position of its
// RectTransform (x, y of the poses) or its transform's local position. The panel
// is put in its starting pose when created. toggleOpenClose() heads for the
// opposite of the pose it is in or heading for; a reversal mid-way turns back
// from where the panel is, taking the matching share of `duration`. The panel
// moves in the every-frame step, so only while the component is enabled.
class PanelTween : public Behaviour {
    SANCTUARY_COMPONENT(PanelTween)
public:
    enum class Target { AnchoredPosition = 0, LocalPosition = 1 };
    enum class Easing { Linear = 0, EaseInOut = 1 };

    Vector3 closedPosition;
    Vector3 openPosition;
    // Seconds for a whole move from one pose to the other, >= 0 (0 jumps).
    float duration = 0.3f;
    bool startOpen = false;
    Target target = Target::AnchoredPosition;
    Easing easing = Easing::Linear;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onUpdate() override;

    // Heads for the opposite of the current pose.
    void toggleOpenClose();
    void open() { setOpen(true); }
    void close() { setOpen(false); }
    // Heads for the open (true) or closed pose; nothing when already heading there.
    void setOpen(bool value);
    // Puts the panel in a pose at once.
    void snap(bool openPose);
    // The pose the panel is in or heading for.
    bool isOpen() const { return open_; }
    // True while the panel is between its poses.
    bool isAnimating() const { return progress_ != (open_ ? 1.0f : 0.0f); }
    // How far the panel is from closed (0) to open (1).
    float progress() const { return progress_; }

private:
    void apply();

    bool open_ = false;
    float progress_ = 0;
};

}  // namespace sanctuary
