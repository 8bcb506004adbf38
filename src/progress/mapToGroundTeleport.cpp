/*
 * Adds a click listener to the Button on its own entity at start, and on each click passes the
 * location and required progress to the current player manager, which is looked up at click time.
 * With no location at start, no listener is added.
 */
#include "progress/mapToGroundTeleport.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "progress/currentPlayerManager.h"

namespace sanctuary {

void mapToGroundTeleport::describe(Fields& f) {
    f.field("location", location);
    f.field("progressRequirement", progressRequirement);
}

void mapToGroundTeleport::onStart() {
    if (!location) return;
    Button* button = entity().getComponent<Button>();
    if (!button) {
        runtime().log().warning("mapToGroundTeleport on \"{0}\": no Button to listen to", entity().name());
        return;
    }
    // The listener holds a Ref instead of a bare this, so a click that arrives after the component
    // is destroyed finds an empty reference and does nothing.
    Ref<mapToGroundTeleport> self(this);
    button->onClick.addListener([self] {
        if (mapToGroundTeleport* t = self.get()) t->changePlayerLocation();
    });
}

void mapToGroundTeleport::changePlayerLocation() {
    Log& log = runtime().log();
    log.info("Listening");
    log.info("changePlayerLocation");
    if (currentPlayerManager* players = currentPlayerManager::instance.get())
        players->teleportPlayer(location.get(), progressRequirement);
    else
        log.warning("mapToGroundTeleport: no currentPlayerManager to teleport with");
}

}  // namespace sanctuary
