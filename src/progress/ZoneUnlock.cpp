/*
 * Fills the texts and the button of a zone-unlocked panel. The label found in onStart is what
 * openZoneUnlockPanel writes to later, so a call made before the start changes only a label that
 * was already set. Each target is checked on its own, and an unset one leaves the others to be
 * filled.
 */
#include "progress/ZoneUnlock.h"

#include <string>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sanctuary {

void ZoneUnlock::describe(Fields& f) {
    f.field("artifaceTitle", artifaceTitle);
    f.field("artifaceDescription", artifaceDescription);
    f.field("collectButton", collectButton);
    f.field("ButtonSprite", ButtonSprite);
    f.field("collectButtonText", collectButtonText);
    f.field("img", img);
    f.field("BackgroundImg", BackgroundImg);
    f.field("videoPlayer", videoPlayer);
    f.field("playMoiveMode", playMoiveMode);
}

void ZoneUnlock::operations(Operations& o) { o.add("openZoneUnlockPanel", this, &ZoneUnlock::openZoneUnlockPanel); }

void ZoneUnlock::onStart() {
    // A button without children keeps the label reference it already had.
    Button* button = collectButton.get();
    if (button && button->entity().childCount() > 0)
        collectButtonText = Ref<Text>(button->entity().child(0).getComponent<Text>());
}

void ZoneUnlock::openZoneUnlockPanel(int level) {
    // The number is shown without an offset: 2 gives "Zone 2 Unlocked", so callers pass the
    // displayed number, not a zero-based index.
    if (Text* t = artifaceTitle.get()) t->text = "Zone " + std::to_string(level) + " Unlocked";
    if (Text* t = artifaceDescription.get())
        t->text = "Your world just got bigger. Find more info points, earn\nmore badges and find the missing artifact!";
    if (Text* t = collectButtonText.get()) {
        t->text = "GO EXPLORE";
        t->color = Color::white();
    }
    if (Button* b = collectButton.get())
        if (Image* image = b->entity().getComponent<Image>()) image->sprite = ButtonSprite;
}

}  // namespace sanctuary
