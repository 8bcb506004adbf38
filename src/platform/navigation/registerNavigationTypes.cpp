/*
 * Adds the agent and surface component types to the registry it is handed, keeping no state of its
 * own.
 */
#include "platform/navigation/registerNavigationTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"

namespace sanctuary {

void registerNavigationTypes(ComponentRegistry& registry) {
    registry.add<NavMeshAgent>();
    registry.add<NavMeshSurface>();
}

}  // namespace sanctuary
