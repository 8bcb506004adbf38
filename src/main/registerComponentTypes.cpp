/*
 * Runs each folder's registration function on one registry, so the app's entry point has a single
 * function to pass on. A new folder must be included and called here too.
 */
#include "main/registerComponentTypes.h"

#include "app/registerAppTypes.h"
#include "camera/registerCameraTypes.h"
#include "info/registerInfoTypes.h"
#include "npc/registerNpcTypes.h"
#include "progress/registerProgressTypes.h"
#include "rooms/registerRoomsTypes.h"
#include "ui/registerPresentationTypes.h"

namespace sanctuary {

void registerComponentTypes(ComponentRegistry& registry) {
    registerAppTypes(registry);
    registerProgressTypes(registry);
    registerInfoTypes(registry);
    registerCameraTypes(registry);
    registerRoomsTypes(registry);
    registerNpcTypes(registry);
    registerPresentationTypes(registry);
}

}  // namespace sanctuary
