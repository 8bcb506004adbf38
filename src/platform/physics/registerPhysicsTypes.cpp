/*
 * Adds the box, capsule, mesh and sphere colliders and the rigid body to the given registry; it
 * keeps no state, and another physics component would need its own add call.
 */
#include "platform/physics/registerPhysicsTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace sanctuary {

void registerPhysicsTypes(ComponentRegistry& registry) {
    registry.add<BoxCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<Rigidbody>();
    registry.add<SphereCollider>();
}

}  // namespace sanctuary
