#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/CallList.h"

namespace sanctuary {

class NpcController;

// A box trigger volume that releases holding NPCs when its listed objects are
// inside as `condition` asks, fires OnConditionMet, and once the released NPC
// next switches the prop in its hand, flips the active flags of its children.
class NpcHoldCondition : public Behaviour {
    SANCTUARY_COMPONENT(NpcHoldCondition)
public:
    enum class InsideCondition : int32_t {
        All = 0,        // every listed object inside and every listed NPC holding
        Any = 1,        // any listed NPC inside and holding
        Alternate = 2,  // the NPC whose turn it is inside and holding; turns go round
    };

    InsideCondition condition = InsideCondition::All;
    std::vector<Ref<Entity>> entities;
    CallList OnConditionMet;
    bool toggleChildren = true;
    std::vector<Ref<Entity>> entitiesInside;
    // The listed objects that carry an NpcController, in list order.
    std::vector<std::pair<Ref<Entity>, Ref<NpcController>>> npcs;
    int32_t index = 0;
    bool toggled = false;
    Ref<NpcController> waitingForDrop;

    void describe(Fields& fields) override;
    void operations(Operations& operations) override;
    void onCreate() override;
    void onDisable() override { Restore(); }
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // OnDrop's handler: the awaited NPC has switched its prop.
    void CheckDropper(NpcController* npc);
    // Flips every direct child's active flag (when toggleChildren is set).
    void ToggleChildren();

private:
    Routine WaitForDrop(Ref<Entity> go);
    NpcController* npcOf(const Entity* go) const;
    bool isInside(const Entity* go) const;
    void removeInside(const Entity* go);
    void Restore();
    EventToken dropToken_;
    EventToken resetToken_;
};

}  // namespace sanctuary
