#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class Entity;

// Companion of BadgeManager on the same object: once more than 40 names of a
// zone are recorded, the full status check opens the two zones after it.
class badgeManagerFixes : public Behaviour {
    SANCTUARY_COMPONENT(badgeManagerFixes)
public:
    Ref<Entity> infoDotParent;

    // Raises the zone progress to zone + 1 when infoDotsFound is above 40.
    void checkZoneStatus(int zone, int infoDotsFound);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
