/*
 * Connects TaskOnClick to the button of its own entity in onStart and disconnects it in onDestroy;
 * the same handler is also offered as a named operation. The target image is looked up on each
 * run, so a changed Background counts from the next click on.
 */
#include "ui/swapImagesOnClick.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sanctuary {

void swapImagesOnClick::describe(Fields& f) {
    f.field("Background", Background);
    f.field("Image", Image);
}

void swapImagesOnClick::operations(Operations& o) { o.add("TaskOnClick", this, &swapImagesOnClick::TaskOnClick); }

void swapImagesOnClick::onStart() {
    Button* own = entity().getComponent<Button>();
    if (!own) {
        runtime().log().error("swapImagesOnClick on \"{0}\": the object has no button", entity().name());
        return;
    }
    // Kept together with the token for onDestroy: the lambda captures `this` and must not outlive
    // the component.
    button_ = own;
    listener_ = own->onClick.addListener([this] { TaskOnClick(); });
}

void swapImagesOnClick::onDestroy() {
    if (Button* own = button_.get()) own->onClick.removeListener(listener_);
}

void swapImagesOnClick::TaskOnClick() {
    Entity* background = Background.get();
    if (!background || background->childCount() == 0) {
        runtime().log().error("swapImagesOnClick on \"{0}\": the background or its first child is missing",
                             entity().name());
        return;
    }
    // The name is qualified because inside this class plain Image means the sprite field.
    auto* picture = background->child(0).getComponent<sanctuary::Image>();
    if (!picture) {
        runtime().log().error("swapImagesOnClick on \"{0}\": \"{1}\" has no image", entity().name(),
                             background->child(0).name());
        return;
    }
    // Set before the activation, so the background does not come up with the previous picture.
    picture->sprite = Image;
    background->setActive(true);
}

}  // namespace sanctuary
