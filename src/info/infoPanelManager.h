#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"

namespace sanctuary {

// The look of the guided tour's three tab buttons (0 info, 1 media, 2
// scripture): the chosen one's image on and its label (child 0) in
// chosenColor, the others' images off and labels in defaultColor.
class infoPanelManager : public Behaviour {
    SANCTUARY_COMPONENT(infoPanelManager)
public:
    std::vector<Ref<Entity>> buttons;
    Color chosenColor = Color::white();
    Color defaultColor = Color::white();

    void showInfoPanel() { choose(0); }
    void showMediaPanel() { choose(1); }
    void showScripturePanel() { choose(2); }

    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    void choose(int tab);
};

}  // namespace sanctuary
