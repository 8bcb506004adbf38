#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Toggle;

// Keeps at most one of its toggles on. Toggles join while they are active and
// enabled and name this group.
class ToggleGroup : public Behaviour {
    SANCTUARY_COMPONENT(ToggleGroup)
public:
    // True: the toggle that is on may be clicked off, leaving none on.
    bool allowSwitchOff = false;

    void describe(Fields& f) override;

    // The live members, in joining order.
    std::vector<Toggle*> toggles() const;
    // The first member that is on, or nullptr.
    Toggle* activeToggle() const;

    // --- used by Toggle ---
    void join(Toggle& toggle);
    void leave(Toggle& toggle);
    // `toggle` was turned on: every other member goes off (with its notification).
    void turnedOn(Toggle& toggle);

private:
    std::vector<Ref<Toggle>> members_;
};

}  // namespace sanctuary
