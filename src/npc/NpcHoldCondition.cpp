/*
 * Watches listed objects in a trigger volume and releases holding NPCs once the chosen condition
 * is met. Enter and exit events maintain entitiesInside; onTriggerStay tests it and, on a match,
 * breaks the hold, fires OnConditionMet and starts WaitForDrop. That routine sleeps until
 * NpcSmbGet::OnDrop names the awaited NPC, then flips the children. The toggled flag lets Restore
 * undo the flip on disable or on ReturnAllToStart.
 */
#include "npc/NpcHoldCondition.h"

#include <algorithm>

#include "npc/NpcController.h"
#include "npc/NpcSmbGet.h"
#include "npc/ResettableObject.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

namespace sanctuary {

void NpcHoldCondition::describe(Fields& fields) {
    fields.field("condition", condition);
    fields.field("entities", entities);
    fields.field("OnConditionMet", OnConditionMet);
    fields.field("toggleChildren", toggleChildren);
    if (!fields.reading()) {
        // Run-time state, shown in dumps.
        fields.field("index", index);
        fields.field("toggled", toggled);
        int32_t inside = static_cast<int32_t>(entitiesInside.size());
        fields.field("insideCount", inside);
    }
}

void NpcHoldCondition::operations(Operations& operations) {
    operations.add("ToggleChildren", [this] { ToggleChildren(); });
}

void NpcHoldCondition::onCreate() {
    entitiesInside.clear();
    entitiesInside.reserve(std::max<size_t>(entities.size(), 1));
    npcs.clear();
    // Collected once, in list order; objects without an NpcController get no entry, and npcOf
    // returns null for them.
    for (auto& e : entities)
        if (e)
            if (auto* npc = e->getComponent<NpcController>()) npcs.emplace_back(e, Ref<NpcController>(npc));
    // Any and Alternate react to NPCs alone, so with none listed they cannot fire; this is logged,
    // not corrected.
    if (npcs.empty() && condition != InsideCondition::All)
        runtime().log().info("Hold condition All is required for non NPC entities.");
    // Both events are static and the handlers capture this, so onDestroy has to unsubscribe with
    // these tokens.
    dropToken_ = NpcSmbGet::OnDrop.subscribe([this](NpcController* npc) { CheckDropper(npc); });
    resetToken_ = ResettableObject::ReturnAllToStart.subscribe([this] { Restore(); });
}

void NpcHoldCondition::onDestroy() {
    NpcSmbGet::OnDrop.unsubscribe(dropToken_);
    ResettableObject::ReturnAllToStart.unsubscribe(resetToken_);
}

NpcController* NpcHoldCondition::npcOf(const Entity* go) const {
    for (auto& [key, npc] : npcs)
        if (key.get() == go) return npc.get();
    return nullptr;
}

bool NpcHoldCondition::isInside(const Entity* go) const {
    return std::any_of(entitiesInside.begin(), entitiesInside.end(), [&](const Ref<Entity>& e) { return e.get() == go; });
}

void NpcHoldCondition::removeInside(const Entity* go) {
    auto it = std::find_if(entitiesInside.begin(), entitiesInside.end(), [&](const Ref<Entity>& e) { return e.get() == go; });
    if (it != entitiesInside.end()) entitiesInside.erase(it);
}

void NpcHoldCondition::onTriggerEnter(Collider& other) {
    Entity* go = &other.entity();
    bool listed = std::any_of(entities.begin(), entities.end(), [&](const Ref<Entity>& e) { return e.get() == go; });
    // One entry per object, however often it enters, keeps the size comparison for All meaningful.
    if (listed && !isInside(go)) entitiesInside.emplace_back(go);
}

void NpcHoldCondition::onTriggerExit(Collider& other) { removeInside(&other.entity()); }

void NpcHoldCondition::onTriggerStay(Collider& other) {
    // Once All has fired the list is empty, so further stay calls end here until something enters
    // again.
    if (entitiesInside.empty() || !entity().activeSelf()) return;
    Entity* go = &other.entity();
    switch (condition) {
        case InsideCondition::Alternate: {
            if (entities.empty()) return;
            // Brings the index back into range in case the list is shorter than when it was last
            // used.
            if (index < 0 || index >= static_cast<int32_t>(entities.size())) index = 0;
            Entity* turn = entities[static_cast<size_t>(index)].get();
            if (go != turn) return;
            NpcController* npc = npcOf(turn);
            if (!npc || !npc->IsHolding()) return;
            npc->BreakHold();
            OnConditionMet.invoke(runtime().log());
            startRoutine(WaitForDrop(Ref<Entity>(turn)));
            // With two entries the index runs 0, 1, 0. It moves on only after a release, so an NPC
            // keeps its turn until it has been inside and holding.
            if (++index >= static_cast<int32_t>(entities.size())) index = 0;
            return;
        }
        case InsideCondition::Any: {
            NpcController* npc = npcOf(go);
            if (!npc || !npc->IsHolding()) return;
            npc->BreakHold();
            OnConditionMet.invoke(runtime().log());
            startRoutine(WaitForDrop(Ref<Entity>(go)));
            return;
        }
        case InsideCondition::All: {
            // Comparing sizes is enough because entitiesInside takes in listed objects only, each
            // once: with three listed, two inside do not pass.
            if (entitiesInside.size() != entities.size()) return;
            // With no NPCs listed this loop passes, and being inside is the whole condition.
            for (auto& [key, npc] : npcs)
                if (!npc || !npc->IsHolding()) return;
            OnConditionMet.invoke(runtime().log());
            if (!npcs.empty()) {
                for (auto& [key, npc] : npcs) npc->BreakHold();
                // Only the first NPC's drop is awaited, so the children flip once for the whole
                // group.
                startRoutine(WaitForDrop(npcs.front().first));
            }
            // Everyone must enter again before the condition can fire again.
            entitiesInside.clear();
            return;
        }
    }
}

Routine NpcHoldCondition::WaitForDrop(Ref<Entity> go) {
    waitingForDrop = Ref<NpcController>(npcOf(go.get()));
    removeInside(go.get());
    // CheckDropper resets waitingForDrop when the awaited NPC switches its prop, which lets the
    // routine go on.
    co_await until([this] { return !waitingForDrop; });
    ToggleChildren();
}

void NpcHoldCondition::CheckDropper(NpcController* npc) {
    // OnDrop is shared by all NPCs, so drops by others have to be ignored here.
    if (waitingForDrop && waitingForDrop.get() == npc) waitingForDrop.reset();
}

void NpcHoldCondition::ToggleChildren() {
    if (!toggleChildren) return;
    Entity& self = entity();
    // Flipping a child runs its hooks, which may change the list: flip a snapshot.
    std::vector<Ref<Entity>> children;
    for (int i = 0; i < self.childCount(); ++i) children.emplace_back(&self.child(i));
    for (auto& c : children)
        if (c) c->setActive(!c->activeSelf());
    // Two flips cancel out, so one flag is enough to tell whether there is something to undo.
    toggled = !toggled;
}

void NpcHoldCondition::Restore() {
    if (toggled) ToggleChildren();
}

}  // namespace sanctuary
