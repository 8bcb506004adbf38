/*
 * Recentres a world root on a chosen point in one call that works only with world positions.
 * moveScene stores both positions in described fields, moves the root, then puts its first child
 * at the marker's old place.
 */
#include "camera/sceneRelocation.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void sceneRelocation::describe(Fields& f) {
    f.field("centerOfScene", centerOfScene);
    f.field("tabCenter", tabCenter);
    f.field("myGroundPosition", myGroundPosition);
    f.field("tabernaclePosition", tabernaclePosition);
}

void sceneRelocation::operations(Operations& o) { o.add("moveScene", this, &sceneRelocation::moveScene); }

void sceneRelocation::moveScene() {
    Entity* centre = centerOfScene.get();
    Entity* marker = tabCenter.get();
    if (!centre || !marker || entity().childCount() == 0) {
        runtime().log().error("sceneRelocation on \"{0}\": the centre, the marker or the first child is missing",
                             entity().name());
        return;
    }
    Vector3 c = centre->transform().position();
    // The height is dropped so the root stays at ground level: a centre at (3, 5, 4) gives (3, 0,
    // 4).
    myGroundPosition = {c.x, 0, c.z};
    // Read before the root moves: the marker moves with it.
    tabernaclePosition = marker->transform().position();
    transform().setPosition(myGroundPosition);
    // This has to come after the root's move, which carries the child along.
    entity().child(0).transform().setPosition(tabernaclePosition);
}

}  // namespace sanctuary
