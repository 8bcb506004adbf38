/*
 * Adds this folder's component classes to the registry it is given, with one add call per class.
 * The calls are independent of each other and keep no state here. Each class needs its full
 * header, since add is instantiated with the class itself. A new component of the folder therefore
 * needs two changes in this file: its include and its add line.
 */
#include "info/registerInfoTypes.h"

#include "info/POIraycast.h"
#include "info/animationController.h"
#include "info/audioController.h"
#include "info/audioManager.h"
#include "info/downloadAudioFile.h"
#include "info/infoController.h"
#include "info/infoManager.h"
#include "info/infoPanelManager.h"
#include "info/infoSelect.h"
#include "info/leftPanelManager.h"
#include "info/mainManager.h"
#include "info/openPOI.h"
#include "info/pointOfInterest.h"
#include "info/rightPanelManager.h"
#include "info/sfxToggle.h"
#include "info/toggleImages.h"
#include "info/updateLocation.h"
#include "platform/core/ComponentRegistry.h"

namespace sanctuary {

void registerInfoTypes(ComponentRegistry& registry) {
    registry.add<infoController>();
    registry.add<rightPanelManager>();
    registry.add<leftPanelManager>();
    registry.add<audioManager>();
    registry.add<sfxToggle>();
    registry.add<downloadAudioFile>();
    registry.add<infoSelect>();
    registry.add<POIraycast>();
    registry.add<pointOfInterest>();
    registry.add<openPOI>();
    registry.add<mainManager>();
    registry.add<audioController>();
    registry.add<infoManager>();
    registry.add<infoPanelManager>();
    registry.add<updateLocation>();
    registry.add<toggleImages>();
    registry.add<animationController>();
}

}  // namespace sanctuary
