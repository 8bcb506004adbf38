#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ValueCallList.h"

namespace sanctuary {

class Graphic;
class ToggleGroup;

// An on/off control. A click flips `isOn`; `graphic` (the check mark) is enabled
// while on. `onValueChanged` runs with the new value after each change. In a
// `group`, turning one on turns the others off, and the one that is on cannot be
// clicked off unless the group allows it.
class Toggle : public Selectable, public PointerClickHandler {
    SANCTUARY_COMPONENT(Toggle)
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    ValueCallList<bool> onValueChanged;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onEnable() override;
    // Joins `group` when code set it after the toggle went live.
    void onStart() override { syncGroup(); }
    void onDisable() override;

    // Sets the value; onValueChanged runs when it changed (and the group follows).
    void setIsOn(bool value);
    // Sets the value without running onValueChanged (the group still follows).
    void setIsOnWithoutNotify(bool value);
    // What a click does when enabled and interactable; false otherwise.
    bool click();

    void onPointerClick(const PointerEventData& event) override { click(); }

private:
    void apply(bool value, bool notify);
    void refresh();
    // Leaves the group joined before and joins `group` when they differ.
    void syncGroup();

    Ref<ToggleGroup> joined_;
};

}  // namespace sanctuary
