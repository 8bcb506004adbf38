#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class PanelTween;

// Opens (toggles) the main menu's dimming panel two seconds after the scene starts.
class mainMenuIntroController : public Behaviour {
    SANCTUARY_COMPONENT(mainMenuIntroController)
public:
    // The tween of the dimming panel.
    Ref<PanelTween> dimPanelTween;

    // Waits 2 s, then calls toggleOpenClose on `dimPanelTween`.
    Routine waitToStartIntro();

    void describe(Fields& f) override;
    void onStart() override;
};

}  // namespace sanctuary
