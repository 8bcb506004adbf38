/*
 * Flips between two arrow entities, with closed as the record of which one should show. A missing
 * arrow is passed over while the state still flips. Nothing here sets the arrows at start, so
 * their authored active states have to agree with closed until the first Toggle.
 */
#include "ui/arrowToggle.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

namespace {
void setActive(Ref<Entity>& target, bool active) {
    if (Entity* e = target.get()) e->setActive(active);
}
}  // namespace

void arrowToggle::describe(Fields& f) {
    f.field("leftArrow", leftArrow);
    f.field("rightArrow", rightArrow);
    f.field("closed", closed);
}

void arrowToggle::operations(Operations& o) { o.add("Toggle", this, &arrowToggle::Toggle); }

void arrowToggle::Toggle() {
    if (closed) {
        setActive(leftArrow, false);
        setActive(rightArrow, true);
        closed = false;
    } else {
        setActive(rightArrow, false);
        setActive(leftArrow, true);
        closed = true;
    }
}

}  // namespace sanctuary
