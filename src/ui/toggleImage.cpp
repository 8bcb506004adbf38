/*
 * Runs a timed alpha fade on an icon and switches the entity's own image to match. turnImageOn and
 * turnImageOff store direction and start time through startFade; onUpdate then passes the elapsed
 * time to opacityTransition until that clears lerpOn. The fade lives entirely in the fields, so a
 * new call replaces a running one.
 */
#include "ui/toggleImage.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Mathf.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Image.h"

namespace sanctuary {

void toggleImage::describe(Fields& f) {
    f.field("imageOn", imageOn);
    f.field("lerpOn", lerpOn);
    f.field("lerpStart", lerpStart);
    f.field("lerpFrom", lerpFrom);
    f.field("lerpTo", lerpTo);
    f.field("lerpDuration", lerpDuration);
    f.field("pressedButtonIcon", pressedButtonIcon);
}

void toggleImage::operations(Operations& o) {
    o.add("toggle", this, &toggleImage::toggle);
    o.add("turnImageOn", this, &toggleImage::turnImageOn);
    o.add("turnImageOff", this, &toggleImage::turnImageOff);
    o.add("opacityTransition", this, &toggleImage::opacityTransition);
}

void toggleImage::toggle() {
    if (imageOn)
        turnImageOff();
    else
        turnImageOn();
}

void toggleImage::turnImageOn() {
    startFade(0, 1);
    // Set at the start of the fade, not at its end, so a toggle during the fade reverses it.
    imageOn = true;
}

void toggleImage::turnImageOff() {
    startFade(1, 0);
    // Done before the icon starts to fade, so the own image is already there behind it.
    setOwnImage(true);
    imageOn = false;
}

void toggleImage::startFade(float from, float to) {
    lerpOn = true;
    lerpFrom = from;
    lerpTo = to;
    lerpStart = static_cast<float>(runtime().time().time());
    if (!pressedButtonIcon)
        runtime().log().warning("toggleImage on \"{0}\": no pressed button icon set; only the own image changes",
                               entity().name());
}

void toggleImage::onUpdate() {
    if (lerpOn) opacityTransition(static_cast<float>(runtime().time().time()) - lerpStart);
}

void toggleImage::opacityTransition(float progress) {
    // With a duration of 2 and 0.5 s elapsed, t is 0.25: alpha 0.25 when fading in, 0.75 when
    // fading out. The check for a positive duration keeps the division away from zero.
    const float t = lerpDuration > 0 ? Mathf::clamp01(progress / lerpDuration) : 1.0f;
    if (Image* icon = pressedButtonIcon.get()) icon->color.a = Mathf::lerp(lerpFrom, lerpTo, t);
    // Strictly past the duration: a frame that lands exactly on it shows the end
    // alpha, and the next frame ends the fade.
    if (progress > lerpDuration) {
        lerpOn = false;
        // Testing for equality works because startFade is given the literals 0 and 1, not computed
        // values.
        if (lerpTo == 1) setOwnImage(false);
    }
}

void toggleImage::setOwnImage(bool enabled) {
    Image* own = entity().getComponent<Image>();
    if (!own) {
        runtime().log().error("toggleImage on \"{0}\": the object has no image of its own", entity().name());
        return;
    }
    own->setEnabled(enabled);
}

}  // namespace sanctuary
