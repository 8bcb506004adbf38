// Field descriptions and registration of the basic UI element components
// (Graphic and its kinds, Button, RectMask).
#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace sanctuary {

void Graphic::describe(Fields& f) {
    f.field("color", color);
    f.field("raycastTarget", raycastTarget);
}

void Image::describe(Fields& f) {
    Graphic::describe(f);
    f.field("sprite", sprite);
}

void RawImage::describe(Fields& f) {
    Graphic::describe(f);
    // A texture object cannot be restored from its name here, so the name is only written out, as
    // an empty string when no texture is set, and reading leaves `texture` untouched.
    std::string name = texture ? texture->name : std::string();
    if (!f.reading()) f.field("texture", name);
}

void Text::describe(Fields& f) {
    Graphic::describe(f);
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("alignment", alignment);
    f.field("wrap", wrap);
    f.field("lineSpacing", lineSpacing);
    f.field("bestFit", bestFit);
    f.field("minSize", minSize);
    f.field("maxSize", maxSize);
}

// Shared by the controls' own `describe` methods. It leaves out `interactable`, which Button and
// Toggle describe themselves, so a new control has to do the same.
void Selectable::describeStateColors(Fields& f) {
    f.field("targetGraphic", targetGraphic);
    f.field("normalColor", normalColor);
    f.field("highlightedColor", highlightedColor);
    f.field("pressedColor", pressedColor);
    f.field("disabledColor", disabledColor);
}

void Button::describe(Fields& f) {
    f.field("interactable", interactable);
    f.field("onClick", onClick);
    describeStateColors(f);
}

void Button::operations(Operations& o) { o.add("click", [this] { click(); }); }

// The result tells the caller whether the click was accepted; the handlers run before it returns.
// The "click" operation goes through the same check, so it cannot press a disabled button either.
bool Button::click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    onClick.invoke(runtime().log());
    return true;
}

}  // namespace sanctuary
