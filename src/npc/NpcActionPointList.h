#pragma once

#include <vector>

#include "npc/ActionPoint.h"
#include "platform/animation/AnimatorController.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

class Entity;

// A route: the ordered action points an NPC visits cyclically, and the override
// controller its NPCs run. A data asset (JSON record), shared by the NPCs on it.
struct NpcActionPointList {
    Asset<AnimatorController> overrideController;
    // Never empty: a list read without points gets one default point.
    std::vector<ActionPoint> actionPoints{ActionPoint{}};

    NpcActionPointList() = default;
    // A route of one point "AP" at `start`'s world pose.
    explicit NpcActionPointList(const Entity& start);

    void describe(Fields& fields);
};

}  // namespace sanctuary
