#include "app/mainMenuIntroController.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "platform/ui/PanelTween.h"

namespace sanctuary {

void mainMenuIntroController::describe(Fields& f) { f.field("dimPanelTween", dimPanelTween); }

void mainMenuIntroController::onStart() { startRoutine(waitToStartIntro()); }

Routine mainMenuIntroController::waitToStartIntro() {
    co_await seconds(2);
    if (PanelTween* tween = dimPanelTween.get())
        tween->toggleOpenClose();
    else
        engine().log().warning("mainMenuIntroController on \"{0}\": no dim panel tween", entity().name());
}

SANCTUARY_REGISTER(mainMenuIntroController);

}  // namespace sanctuary
