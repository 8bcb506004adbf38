#include "camera/registerCameraTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "camera/ControlCameraOffset.h"
#include "camera/cameraBehaviour.h"
#include "camera/climbLadder.h"
#include "camera/constantRotator.h"
#include "camera/joystickBoundaries.h"
#include "camera/lockPosition.h"
#include "camera/lockRotation.h"
#include "camera/lookAtObject.h"
#include "camera/onColliderEnter.h"
#include "camera/sceneRelocation.h"
#include "camera/tabLeftJoysticPlayerController.h"

namespace sanctuary {

void registerCameraTypes(ComponentRegistry& registry) {
    registry.add<ControlCameraOffset>();
    registry.add<cameraBehaviour>();
    registry.add<climbLadder>();
    registry.add<constantRotator>();
    registry.add<joystickBoundaries>();
    registry.add<lockPosition>();
    registry.add<lockRotation>();
    registry.add<lookAtObject>();
    registry.add<onColliderEnter>();
    registry.add<sceneRelocation>();
    registry.add<tabLeftJoysticPlayerController>();
}

}  // namespace sanctuary
