/*
 * Watches for a lone touch that begins as a second tap away from the UI, applies UIon to the
 * controls and dots, then flips it for the next double tap.
 */
#include "camera/doubleTap.h"

#include "camera/TouchGestures.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace sanctuary {

void doubleTap::describe(Fields& f) {
    f.field("inSky", inSky);
    f.field("UIon", UIon);
    f.field("joystick", joystick);
    f.field("UItoHide", UItoHide);
    f.field("dotParent", dotParent);
}

void doubleTap::onUpdate() {
    const Input& input = runtime().service<Input>();
    if (input.touchCount() != 1) return;
    const Touch& touch = input.getTouch(0);
    // The moment the second tap lands, off the UI.
    if (touch.tapCount != 2 || touch.phase != TouchPhase::Began) return;
    if (TouchGestures::IsPointerOverUIObject(runtime(), touch)) return;
    if (Entity* e = UItoHide.get()) e->setActive(UIon);
    if (Entity* e = dotParent.get()) e->setActive(UIon);
    // In the sky the joystick is switched off on both halves of the toggle, so showing the other
    // controls doesn't bring it back.
    if (Entity* e = joystick.get()) e->setActive(inSky ? false : UIon);
    UIon = !UIon;
}

}  // namespace sanctuary
