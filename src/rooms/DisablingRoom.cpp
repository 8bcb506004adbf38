/*
 * Turns trigger events into on and off switches for a room. A stay event raises true and sets
 * sentinel; an exit clears it and starts a wait for the doors, after which false is raised if the
 * room is still empty. ToggleRoom carries each switch to its subscribers, one of which is this
 * room's own OnRoomToggle.
 */
#include "rooms/DisablingRoom.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/GlobalIllumination.h"
#include "platform/render/LODGroup.h"
#include "platform/render/OcclusionPortal.h"

namespace sanctuary {

void DisablingRoom::describe(Fields& f) {
    f.field("lodGroup", lodGroup);
    f.field("doors", doors);
    f.field("sentinel", sentinel);
}

void DisablingRoom::operations(Operations& o) {
    o.add("OnRoomToggle", this, &DisablingRoom::OnRoomToggle);
}

void DisablingRoom::onCreate() {
    // Doorways belong to the room's volume: one trigger box per door collider,
    // placed at the door's world box, its size taken over as the local size.
    for (auto& door : doors) {
        OcclusionPortal* portal = door.get();
        if (!portal) continue;
        BoxCollider* doorCollider = portal->getComponent<BoxCollider>();
        if (!doorCollider) continue;
        Bounds box = doorCollider->bounds();
        auto& volume = entity().addComponent<BoxCollider>();
        volume.setTrigger(true);
        // The door's box centre is a world point, while a collider's centre is given in its
        // entity's local space.
        volume.setCenter(transform().inverseTransformPoint(box.center));
        volume.setSize(box.size);
    }

    // Subscribing before WaitForGI starts ensures that the room's own LOD group also gets the
    // first off switch.
    ToggleRoom.subscribe([this](bool value) { OnRoomToggle(value); });

    lodGroup = Ref<LODGroup>(getComponent<LODGroup>());
    if (LODGroup* group = lodGroup.get(); group && group->lodCount() == 1) {
        // The empty second level gives forceLOD(1) a level without renderers to show. A group that
        // already has two or more levels is left as authored.
        std::vector<LOD> levels{group->getLODs()[0], LOD{}};
        group->setLODs(std::move(levels));
    }

    startRoutine(WaitForGI());
}

void DisablingRoom::OnRoomToggle(bool value) {
    if (LODGroup* group = lodGroup.get()) group->forceLOD(value ? 0 : 1);
}

bool DisablingRoom::AreDoorsClosed() const {
    for (auto& door : doors)
        if (const OcclusionPortal* portal = door.get(); portal && portal->open()) return false;
    return true;
}

void DisablingRoom::onTriggerStay(Collider&) {
    // Stay events repeat while someone is inside, so only the first one after sentinel was cleared
    // raises the switch.
    if (sentinel) return;
    ToggleRoom.raise(true);
    sentinel = true;
}

void DisablingRoom::onTriggerExit(Collider&) {
    if (!sentinel) return;
    sentinel = false;
    startRoutine(WaitForDoors());
}

Routine DisablingRoom::WaitForGI() {
    GlobalIllumination& lighting = runtime().service<GlobalIllumination>();
    co_await until([&lighting] { return lighting.converged(); });
    ToggleRoom.raise(false);
}

Routine DisablingRoom::WaitForDoors() {
    if (!AreDoorsClosed()) co_await until([this] { return AreDoorsClosed(); });
    // Someone may have come back while the doors were still open; sentinel is then true again and
    // the room stays on.
    if (!sentinel) ToggleRoom.raise(false);
}

}  // namespace sanctuary
