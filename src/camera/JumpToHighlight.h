#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Image;

// Lights up the location button that was jumped to, on the container whose
// children are the location buttons (each with an image): the previous button is
// reset to a transparent blue and the new one fades from `transparent` to
// `solid` over 0.8 seconds.
class JumpToHighlight : public Behaviour {
    SANCTUARY_COMPONENT(JumpToHighlight)
public:
    // The image being faded in; a fade still running writes to the newest one.
    Ref<Image> buttonImage;
    Color transparent = Color::clear();
    Color solid = Color::white();
    // The button highlighted before; button 13 counts as highlighted at start.
    int prevLoc = 13;
    int currentLoc = 0;

    // Highlights button i; an index without a button is refused with a warning.
    void highlightButton(int i);
    // Blends buttonImage from transparent to solid over `seconds`.
    Routine FadeTo(float seconds);

    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Image* buttonImageAt(int index) const;
};

}  // namespace sanctuary
