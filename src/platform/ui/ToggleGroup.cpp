/*
 * Keeps references to the member toggles and switches the others off when one comes on. References
 * can go empty, so `toggles` skips such entries while `join` and `leave` remove them.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/core/Fields.h"
#include "platform/ui/Toggle.h"

namespace sanctuary {

void ToggleGroup::describe(Fields& f) { f.field("allowSwitchOff", allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : members_)
        if (t) out.push_back(t.get());
    return out;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn) return t;
    return nullptr;
}

void ToggleGroup::join(Toggle& toggle) {
    std::erase_if(members_, [](const Ref<Toggle>& t) { return !t; });
    for (const Ref<Toggle>& t : members_)
        if (t.get() == &toggle) return;
    members_.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::leave(Toggle& toggle) {
    std::erase_if(members_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::turnedOn(Toggle& toggle) {
    if (!isActiveAndEnabled()) return;
    // The loop walks a separate list from `toggles()`, so a handler run by `setIsOn` may make
    // toggles join or leave without upsetting the iteration.
    for (Toggle* other : toggles())
        if (other != &toggle) other->setIsOn(false);
}

}  // namespace sanctuary
