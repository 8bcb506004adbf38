#include "npc/registerNpcTypes.h"

#include "npc/CharacterPaletteSwapper.h"
#include "npc/NpcController.h"
#include "npc/NpcHoldCondition.h"
#include "npc/NpcHoldMe.h"
#include "npc/NpcSmbAct.h"
#include "npc/NpcSmbGet.h"
#include "npc/NpcSmbNav.h"
#include "npc/NpcSmbRandomStart.h"
#include "npc/NpcTimelinePuppet.h"
#include "npc/ResetTimelineOnAwake.h"
#include "npc/ResettableObject.h"
#include "platform/animation/StateBehaviourTypes.h"
#include "platform/core/ComponentRegistry.h"

namespace sanctuary {

void registerNpcTypes(ComponentRegistry& registry) {
    registry.add<CharacterPaletteSwapper>();
    registry.add<NpcController>();
    registry.add<NpcHoldCondition>();
    registry.add<NpcHoldMe>();
    registry.add<NpcTimelinePuppet>();
    registry.add<ResetTimelineOnAwake>();
    registry.add<ResettableObject>();

    auto& behaviours = registry.extension<StateBehaviourTypes>();
    behaviours.add<NpcSmbNav>();
    behaviours.add<NpcSmbGet>();
    behaviours.add<NpcSmbAct>();
    behaviours.add<NpcSmbRandomStart>();
}

}  // namespace sanctuary
