/*
 * Adds the app's component classes to the registry passed in, one add call per class, and keeps no
 * state of its own. The class is a template argument, so its header is included here; a new
 * component needs both an include and an add line to be registered by this function.
 */
#include "app/registerAppTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "app/AdInitializer.h"
#include "app/ApplicationManager.h"
#include "app/ChangeOrientation.h"
#include "app/FPSTest.h"
#include "app/LandingUI.h"
#include "app/Manager.h"
#include "app/Menu.h"
#include "app/UIVideoPlayer.h"
#include "app/goToURL.h"
#include "app/loadScene.h"
#include "app/loadSceneAdditive.h"
#include "app/mainMenuIntroController.h"
#include "app/tempDebug.h"

namespace sanctuary {

void registerAppTypes(ComponentRegistry& registry) {
    registry.add<AdInitializer>();
    registry.add<ApplicationManager>();
    registry.add<ChangeOrientation>();
    registry.add<FPSTest>();
    registry.add<LandingUI>();
    registry.add<Manager>();
    registry.add<Menu>();
    registry.add<UIVideoPlayer>();
    registry.add<goToURL>();
    registry.add<loadScene>();
    registry.add<loadSceneAdditive>();
    registry.add<mainMenuIntroController>();
    registry.add<tempDebug>();
}

}  // namespace sanctuary
