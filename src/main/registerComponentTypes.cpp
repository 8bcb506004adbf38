#include "main/registerComponentTypes.h"

#include "app/registerAppTypes.h"
#include "camera/registerCameraTypes.h"
#include "npc/registerNpcTypes.h"
#include "progress/registerProgressTypes.h"
#include "ui/registerPresentationTypes.h"

namespace sanctuary {

void registerComponentTypes(ComponentRegistry& registry) {
    registerAppTypes(registry);
    registerProgressTypes(registry);
    registerCameraTypes(registry);
    registerNpcTypes(registry);
    registerPresentationTypes(registry);
}

}  // namespace sanctuary
