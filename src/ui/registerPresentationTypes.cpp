/*
 * Adds fifteen component types to the registry passed in, with one `add` call per type. The
 * function keeps no state and makes no component instances; it needs the full header of each type,
 * so a new helper needs both an include and an `add` line here.
 */
#include "ui/registerPresentationTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "ui/arrowToggle.h"
#include "ui/disableButtonsForAbit.h"
#include "ui/extraAnimation.h"
#include "ui/fadeManager.h"
#include "ui/multipleAnimatorController.h"
#include "ui/onTirggerOpenCloth.h"
#include "ui/showAndHideObjects.h"
#include "ui/swapImagesOnClick.h"
#include "ui/toggleEntity.h"
#include "ui/toggleImage.h"
#include "ui/toggleMap.h"
#include "ui/toggleTab.h"
#include "ui/turnOnVFX.h"
#include "ui/waitToActivateButton.h"
#include "ui/waitToShowObject.h"

namespace sanctuary {

// Each type is passed as a template argument only, and the calls use nothing from one another.
void registerPresentationTypes(ComponentRegistry& registry) {
    registry.add<arrowToggle>();
    registry.add<disableButtonsForAbit>();
    registry.add<extraAnimation>();
    registry.add<fadeManager>();
    registry.add<multipleAnimatorController>();
    registry.add<onTirggerOpenCloth>();
    registry.add<showAndHideObjects>();
    registry.add<swapImagesOnClick>();
    registry.add<toggleEntity>();
    registry.add<toggleImage>();
    registry.add<toggleMap>();
    registry.add<toggleTab>();
    registry.add<turnOnVFX>();
    registry.add<waitToActivateButton>();
    registry.add<waitToShowObject>();
}

}  // namespace sanctuary
