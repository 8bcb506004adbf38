/*
 * Passes the camera and navigation component types to the registry, one add call per type, with
 * the type given only as the template argument. The includes and the add calls go together: a
 * further component needs its own header above and its own line in the function. Nothing is kept
 * here between calls, since whatever is recorded lives in the registry the caller passes in.
 */
#include "camera/registerCameraTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "camera/ControlCameraOffset.h"
#include "camera/JumpToHighlight.h"
#include "camera/PlayerMoveController.h"
#include "camera/changeView.h"
#include "camera/doubleTap.h"
#include "camera/jumpToManager.h"
#include "camera/mapZoom.h"
#include "camera/oneFingerMovement.h"
#include "camera/pinchZoom.h"
#include "camera/skyViewButtons.h"
#include "camera/playerMovement.h"
#include "camera/topDownMovement.h"
#include "camera/twoFingerRotate.h"
#include "camera/twoFingerTilt.h"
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

// The caller keeps ownership of the registry, which is filled in place. Helpers such as WorldTurn,
// which playerMovement holds as a plain member, are not components and so get no line here.
void registerCameraTypes(ComponentRegistry& registry) {
    registry.add<ControlCameraOffset>();
    registry.add<JumpToHighlight>();
    registry.add<PlayerMoveController>();
    registry.add<changeView>();
    registry.add<doubleTap>();
    registry.add<jumpToManager>();
    registry.add<mapZoom>();
    registry.add<oneFingerMovement>();
    registry.add<pinchZoom>();
    registry.add<skyViewButtons>();
    registry.add<playerMovement>();
    registry.add<topDownMovement>();
    registry.add<twoFingerRotate>();
    registry.add<twoFingerTilt>();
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
