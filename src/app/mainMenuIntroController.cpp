/*
 * Starts one coroutine when the component starts; it waits, then toggles a panel tween.
 */
#include "app/mainMenuIntroController.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/ui/PanelTween.h"

namespace sanctuary {

void mainMenuIntroController::describe(Fields& f) { f.field("dimPanelTween", dimPanelTween); }

void mainMenuIntroController::onStart() { startRoutine(waitToStartIntro()); }

Routine mainMenuIntroController::waitToStartIntro() {
    co_await seconds(2);
    // The call is a toggle, so the panel must be closed at this point for it to open.
    if (PanelTween* tween = dimPanelTween.get())
        tween->toggleOpenClose();
    else
        runtime().log().warning("mainMenuIntroController on \"{0}\": no dim panel tween", entity().name());
}

}  // namespace sanctuary
