#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Image;

// Cross-fades a pressed-state icon over the image of its own entity: fading the
// icon in hides the own image once the icon is fully shown; fading it out shows
// the own image again at once.
class toggleImage : public Behaviour {
    SANCTUARY_COMPONENT(toggleImage)
public:
    bool imageOn = false;
    // A fade is running.
    bool lerpOn = false;
    // Game time (seconds) at which the running fade began.
    float lerpStart = 0;
    // Alpha of the icon at the start and end of the fade, 0..1.
    float lerpFrom = 0;
    float lerpTo = 1;
    // Seconds; a duration of 0 or less jumps to the end alpha.
    float lerpDuration = 1;
    Ref<Image> pressedButtonIcon;

    // Fades the icon out when it is on, in otherwise.
    void toggle();
    void turnImageOn();
    void turnImageOff();
    // Sets the icon's alpha for `progress` seconds into the fade; past the duration
    // (strictly) the fade ends, hiding the own image if the icon faded in.
    void opacityTransition(float progress);

    void onUpdate() override;
    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    void startFade(float from, float to);
    void setOwnImage(bool enabled);
};

}  // namespace sanctuary
