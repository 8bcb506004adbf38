/*
 * Hands the progress and award component types to the registry it is given, one add call per type.
 * It keeps no state of its own. A component type that joins this group needs both an include and
 * an add line here.
 */
#include "progress/registerProgressTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "progress/BadgeManager.h"
#include "progress/PlayerData.h"
#include "progress/ZoneUnlock.h"
#include "progress/badgeManagerFixes.h"
#include "progress/currentPlayerManager.h"
#include "progress/exploreProgress.h"
#include "progress/mapToGroundTeleport.h"
#include "progress/playerTeleport.h"
#include "progress/teacherManager.h"

namespace sanctuary {

void registerProgressTypes(ComponentRegistry& registry) {
    registry.add<PlayerData>();
    registry.add<BadgeManager>();
    registry.add<badgeManagerFixes>();
    registry.add<ZoneUnlock>();
    registry.add<currentPlayerManager>();
    registry.add<exploreProgress>();
    registry.add<mapToGroundTeleport>();
    registry.add<playerTeleport>();
    registry.add<teacherManager>();
}

}  // namespace sanctuary
