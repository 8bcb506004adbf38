/*
 * Ties a group of entities to the room found at its anchor. Creation looks the room up with a
 * physics query and subscribes to its ToggleRoom event, or destroys the component if there is no
 * room. Each raised value then starts AsyncToggle, which works through the entities in batches
 * across frames. In the editor the same loop runs without pauses and leaves the rigid bodies
 * alone.
 */
#include "rooms/DisableWithRoom.h"

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Renderer.h"
#include "rooms/DisablingRoom.h"

namespace sanctuary {

void DisableWithRoom::describe(Fields& f) {
    f.field("toggleChildren", toggleChildren);
    f.field("dontDisable", dontDisable);
    f.field("anchor", anchor);
    f.field("room", room);
    f.field("childEntities", childEntities);
    f.field("childRenderers", childRenderers);
    f.field("childRigidBodies", childRigidBodies);
    f.field("togglesPerFrame", togglesPerFrame);
}

void DisableWithRoom::operations(Operations& o) {
    o.add("OnToggleRoom", this, &DisableWithRoom::OnToggleRoom);
}

DisablingRoom* DisableWithRoom::FindRoom() {
    auto& physics = runtime().service<PhysicsWorld>();
    // Vector3::one() is the half extent of the box, and the identity rotation keeps it aligned to
    // the world axes. QueryTriggers::Collide is needed because a room's volume is made of trigger
    // colliders, which the query has to report.
    for (Collider* collider : physics.overlapBox(anchor.position, Vector3::one(), Quaternion::identity(),
                                                 PhysicsLayers::allLayers, QueryTriggers::Collide))
        if (auto* found = collider->getComponent<DisablingRoom>()) return found;
    if (!runtime().application().isEditor())
        runtime().log().warning("{0}'s anchor is not in a room.", entity().name());
    return nullptr;
}

void DisableWithRoom::onCreate() {
    DisablingRoom* found = FindRoom();
    room = Ref<DisablingRoom>(found);
    if (!found) {
        runtime().destroy(*this);
        return;
    }
    if (toggleChildren == DisableType::BasedOnStaticFlags) {
        if (LODGroup* group = found->lodGroup.get(); group && group->lodCount() > 0) {
            // The levels are edited in a local vector, so the added renderers reach the group only
            // through setLODs. Level 0 is the one the room forces when it is on, so they show and
            // hide with the room's own renderers.
            std::vector<LOD> levels = group->getLODs();
            for (auto& r : childRenderers) levels[0].renderers.push_back(r);
            group->setLODs(std::move(levels));
        }
    }
    subscription_ = found->ToggleRoom.subscribe([this](bool value) { OnToggleRoom(value); });
}

void DisableWithRoom::onDestroy() {
    if (DisablingRoom* current = room.get()) current->ToggleRoom.unsubscribe(subscription_);
}

void DisableWithRoom::OnToggleRoom(bool value) {
    if (toggleChildren == DisableType::RenderersOnly) return;
    // Stopping the earlier routine first keeps an on pass and an off pass from switching the same
    // entities in turns.
    stopAllRoutines();
    startRoutine(AsyncToggle(value));
}

Routine DisableWithRoom::AsyncToggle(bool value) {
    const bool app = !runtime().application().isEditor();
    int toggledThisFrame = 0;
    for (size_t i = 0; i < childEntities.size(); ++i) {
        Entity* child = childEntities[i].get();
        if (!child || child->activeSelf() == value) continue;
        child->setActive(value);
        if (!app) continue;
        if (!childRigidBodies.empty() && i < childRigidBodies.size())
            if (Rigidbody* body = childRigidBodies[i].get()) body->sleep();
        // Only entities that really change count towards the batch. With 120 to switch and a limit
        // of 50, the loop pauses after 50 and after 100, then does the last 20.
        if (++toggledThisFrame == togglesPerFrame) {
            toggledThisFrame = 0;
            co_await nextFrame();
        }
    }
    // The count left over from the first loop would otherwise shorten the first wake-up batch.
    toggledThisFrame = 0;
    if (value && app) {
        for (auto& entry : childRigidBodies) {
            Rigidbody* body = entry.get();
            if (!body || !body->isSleeping()) continue;
            body->wakeUp();
            if (++toggledThisFrame == 2 * togglesPerFrame) {
                toggledThisFrame = 0;
                co_await nextFrame();
            }
        }
    }
    // Destroying the component runs onDestroy, which drops the subscription, so later off switches
    // no longer reach these entities.
    if (dontDisable && value && app) runtime().destroy(*this);
}

}  // namespace sanctuary
