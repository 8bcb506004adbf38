/*
 * Keeps an open flag beside a panel animation that can only be toggled, so that closing is safe to
 * repeat.
 */
#include "info/leftPanelManager.h"

#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/PanelTween.h"

namespace sanctuary {

void leftPanelManager::describe(Fields& f) {
    f.field("leftPanelAnim", leftPanelAnim);
    f.field("panelOpen", panelOpen);
}

void leftPanelManager::operations(Operations& o) {
    o.add("setPanelOpen", this, &leftPanelManager::setPanelOpen);
    o.add("closePanel", this, &leftPanelManager::closePanel);
}

void leftPanelManager::closePanel() {
    // The tween call flips the state, so without this test closing a shut panel would slide it
    // open.
    if (!panelOpen) return;
    if (leftPanelAnim) leftPanelAnim->toggleOpenClose();
    panelOpen = false;
}

}  // namespace sanctuary
