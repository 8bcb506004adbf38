/*
 * Passes a zone's found count on to currentPlayerManager as zone progress once the count is high
 * enough.
 */
#include "progress/badgeManagerFixes.h"

#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "progress/currentPlayerManager.h"

namespace sanctuary {

void badgeManagerFixes::describe(Fields& f) { f.field("infoDotParent", infoDotParent); }

void badgeManagerFixes::operations(Operations& o) {
    o.add("checkZoneStatus", this, &badgeManagerFixes::checkZoneStatus);
}

void badgeManagerFixes::checkZoneStatus(int zone, int infoDotsFound) {
    runtime().log().info("checking status in badgeManager Fixer and info dots found count is {0}", infoDotsFound);
    // The limit itself does not pass: 40 returns here, while 41 goes on. For zone index 0 it then
    // requests progress 1, which opens zone TWO.
    if (infoDotsFound <= 40) return;
    if (currentPlayerManager* players = currentPlayerManager::instance.get())
        players->updatePlayerStatus(zone + 1);
    else
        runtime().log().warning("badgeManagerFixes: no currentPlayerManager to open zone progress {0}", zone + 1);
}

}  // namespace sanctuary
