#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "rooms/SerializedTransform.h"

namespace sanctuary {

class DisablingRoom;
class Renderer;
class Rigidbody;

// Contents of a room that follow its switches: finds its room from its anchor
// point, and on each switch activates or deactivates its listed objects, at most
// togglesPerFrame per frame, keeping their rigid bodies asleep until all are on
// and then waking them (at most twice togglesPerFrame per frame). A new switch
// abandons an unfinished one and starts over, skipping objects already as wanted.
class DisableWithRoom : public Behaviour {
    SANCTUARY_COMPONENT(DisableWithRoom)
public:
    enum class DisableType : int32_t {
        ThroughParent = 0,
        Asynchronously = 1,
        RenderersOnly = 2,  // ignores the room's switches
        BasedOnStaticFlags = 3,  // also hands childRenderers to the room's LOD level 0
    };

    DisableType toggleChildren = DisableType::ThroughParent;
    bool dontDisable = false;  // once switched on while the app runs, stays on for good
    SerializedTransform anchor;
    Ref<DisablingRoom> room;
    std::vector<Ref<Entity>> childEntities;
    std::vector<Ref<Renderer>> childRenderers;
    std::vector<Ref<Rigidbody>> childRigidBodies;  // empty, or parallel to childEntities
    int32_t togglesPerFrame = 50;

    // The room whose volume the 2-unit cube around the anchor overlaps first, in
    // the physics query's order; empty (and a warning when running as the app)
    // when there is none.
    DisablingRoom* FindRoom();
    void OnToggleRoom(bool value);

    void onCreate() override;
    void onDestroy() override;
    void describe(Fields& f) override;
    void operations(Operations& o) override;

private:
    Routine AsyncToggle(bool value);

    EventToken subscription_;
};

}  // namespace sanctuary
