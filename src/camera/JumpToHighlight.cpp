/*
 * Moves the highlight between child buttons and fades the new one in with a routine. The fade and
 * highlightButton share buttonImage, while prevLoc carries the last accepted index to the next
 * call.
 */
#include "camera/JumpToHighlight.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Image.h"

namespace sanctuary {

void JumpToHighlight::describe(Fields& f) {
    f.field("buttonImage", buttonImage);
    f.field("transparent", transparent);
    f.field("solid", solid);
    f.field("prevLoc", prevLoc);
    f.field("currentLoc", currentLoc);
}

void JumpToHighlight::operations(Operations& o) {
    o.add("highlightButton", this, &JumpToHighlight::highlightButton);
}

Image* JumpToHighlight::buttonImageAt(int index) const {
    if (index < 0 || index >= entity().childCount()) return nullptr;
    return entity().child(index).getComponent<Image>();
}

void JumpToHighlight::highlightButton(int i) {
    // Looked up before any state changes, so a refused index leaves the current highlight as it
    // was.
    Image* image = buttonImageAt(i);
    if (!image) {
        runtime().log().warning("JumpToHighlight: no button image {0}", i);
        return;
    }
    currentLoc = i;
    // Pressing the same button again skips the reset. A previous index without a child, such as 13
    // among ten buttons, yields null and is passed over.
    if (prevLoc != currentLoc)
        if (Image* previous = buttonImageAt(prevLoc)) previous->color = Color{0, 0.4f, 0.8f, 0};
    prevLoc = i;
    buttonImage = image;
    // Earlier fades are left running; they write to the newest image.
    startRoutine(FadeTo(0.8f));
}

Routine JumpToHighlight::FadeTo(float seconds) {
    float t = 0;
    while (t < 1) {
        if (Image* image = buttonImage.get()) image->color = Color::lerp(transparent, solid, t);
        co_await nextFrame();
        // A frame of 0.02 seconds adds 0.025 to t when the fade lasts 0.8.
        t += runtime().time().deltaTime() / seconds;
    }
}

}  // namespace sanctuary
