/*
 * Repaints the whole row of tab buttons on each choice, so no earlier selection has to be
 * remembered.
 */
#include "info/infoPanelManager.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sanctuary {

void infoPanelManager::describe(Fields& f) {
    f.field("buttons", buttons);
    f.field("chosenColor", chosenColor);
    f.field("defaultColor", defaultColor);
}

void infoPanelManager::operations(Operations& o) {
    o.add("showInfoPanel", this, &infoPanelManager::showInfoPanel);
    o.add("showMediaPanel", this, &infoPanelManager::showMediaPanel);
    o.add("showScripturePanel", this, &infoPanelManager::showScripturePanel);
}

void infoPanelManager::choose(int tab) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        Entity* button = buttons[static_cast<size_t>(i)].get();
        // An empty slot is skipped but keeps its index, so the other tabs do not shift.
        if (!button) continue;
        const bool chosen = i == tab;
        // Only the Image component is switched, not the entity, so the label of an unchosen tab
        // stays active. With three buttons, choose(1) turns the images off, on, off.
        if (auto* image = button->getComponent<Image>()) image->setEnabled(chosen);
        if (button->childCount() > 0)
            if (auto* label = button->child(0).getComponent<Text>()) label->color = chosen ? chosenColor : defaultColor;
    }
}

}  // namespace sanctuary
