#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class LODGroup;
class OcclusionPortal;

// A room of a building: its trigger volume tells whether anyone is inside, and
// while nobody is, its own renderers are hidden (its LOD group forced to the empty
// level 1) and its members are switched off. A room that is left switches off only
// once all its doors are closed. At start-up it stays as authored until the
// lighting has converged, then switches off once, whoever is inside.
// Every switch is raised through ToggleRoom (true: on, false: off).
class DisablingRoom : public Behaviour {
    SANCTUARY_COMPONENT(DisablingRoom)
public:
    Ref<LODGroup> lodGroup;
    std::vector<Ref<OcclusionPortal>> doors;
    bool sentinel = false;  // someone is inside
    Event<bool> ToggleRoom;

    // Forces LOD level 0 (on) or level 1 (off).
    void OnRoomToggle(bool value);
    // True when no door is open (and for a room without doors).
    bool AreDoorsClosed() const;

    void onCreate() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Routine WaitForGI();
    Routine WaitForDoors();
};

}  // namespace sanctuary
