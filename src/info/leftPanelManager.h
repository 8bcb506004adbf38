#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class PanelTween;

// The left-hand slide-out panel: the scene's controls record whether it is open,
// and the award panel closes it.
class leftPanelManager : public Behaviour {
    SANCTUARY_COMPONENT(leftPanelManager)
public:
    Ref<PanelTween> leftPanelAnim;
    bool panelOpen = false;

    // Records whether the panel is open (called by the scene's controls).
    void setPanelOpen(bool panelState) { panelOpen = panelState; }
    // Slides the panel shut when it is open; nothing otherwise.
    void closePanel();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
