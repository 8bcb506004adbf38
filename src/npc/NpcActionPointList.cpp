/*
 * Builds a route from an entity's pose and reads or writes routes as data, keeping at least one
 * point in each.
 */
#include "npc/NpcActionPointList.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"

namespace sanctuary {

// front() is valid because the member initializer has already made one default point; its name and
// action stay at their defaults.
NpcActionPointList::NpcActionPointList(const Entity& start) {
    actionPoints.front().destination.position = start.transform().position();
    actionPoints.front().destination.rotation = start.transform().rotation();
}

void NpcActionPointList::describe(Fields& fields) {
    fields.field("overrideController", overrideController);
    fields.field("actionPoints", actionPoints);
    // The route's invariant: at least one point.
    if (fields.reading() && actionPoints.empty()) actionPoints.emplace_back();
}

}  // namespace sanctuary
