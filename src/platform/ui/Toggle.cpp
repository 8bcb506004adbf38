/*
 * Keeps `isOn`, the check mark and the group membership in step. Both setters go through `apply`,
 * which stores the value and updates the mark before it tells the group and then the listeners.
 * `joined_` remembers the group really joined, since the public `group` can be reassigned at any
 * time; `syncGroup` reconciles the two.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Runtime.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace sanctuary {

void Toggle::describe(Fields& f) {
    f.field("interactable", interactable);
    f.field("isOn", isOn);
    f.field("graphic", graphic);
    f.field("group", group);
    f.field("onValueChanged", onValueChanged.persistent);
    describeStateColors(f);
}

void Toggle::operations(Operations& o) {
    o.addBool("setIsOn", [this](bool v) { setIsOn(v); });
    o.add("click", [this] { click(); });
}

void Toggle::onCreate() { refresh(); }

void Toggle::onEnable() {
    syncGroup();
    refresh();
}

void Toggle::onDisable() {
    if (ToggleGroup* g = joined_.get()) g->leave(*this);
    joined_.reset();
}

void Toggle::syncGroup() {
    if (!isActiveAndEnabled() || joined_.get() == group.get()) return;
    if (ToggleGroup* old = joined_.get()) old->leave(*this);
    joined_ = group;
    if (ToggleGroup* g = joined_.get()) g->join(*this);
}

void Toggle::setIsOn(bool value) { apply(value, true); }
void Toggle::setIsOnWithoutNotify(bool value) { apply(value, false); }

bool Toggle::click() {
    if (!isInteractable()) return false;
    syncGroup();
    // A click refused by a strict group still returns true: it was handled, though nothing
    // changed.
    ToggleGroup* g = group.get();
    // The one toggle that is on in a strict group stays on.
    if (isOn && g && g->isActiveAndEnabled() && !g->allowSwitchOff) return true;
    setIsOn(!isOn);
    return true;
}

void Toggle::apply(bool value, bool notify) {
    if (isOn == value) return;
    syncGroup();
    isOn = value;
    refresh();
    // `isOn` is already set here. The group answers by turning the others off, and their own
    // `apply(false)` skips this line, so the calls do not circle.
    if (ToggleGroup* g = group.get(); g && value) g->turnedOn(*this);
    if (notify) onValueChanged.invoke(runtime().log(), isOn);
}

void Toggle::refresh() {
    if (Graphic* mark = graphic.get()) mark->setEnabled(isOn);
}

}  // namespace sanctuary
