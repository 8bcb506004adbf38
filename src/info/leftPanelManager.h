#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class PanelTween;

// The left-hand slide-out panel: the scene's controls record whether it is
// open; closePanel() slides it shut when it is.
class leftPanelManager : public Behaviour {
    SANCTUARY_COMPONENT(leftPanelManager)
public:
    Ref<PanelTween> leftPanelAnim;
    bool panelOpen = false;

    void setPanelOpen(bool panelState) { panelOpen = panelState; }
    void closePanel();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
