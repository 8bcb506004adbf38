/*
 * Makes state behaviours by registered name, copying the entry's root-motion flag onto the
 * instance, since the flag was worked out from the concrete type at registration.
 */
#include "platform/animation/StateBehaviour.h"

#include "platform/animation/StateBehaviourTypes.h"

namespace sanctuary {

std::unique_ptr<StateBehaviour> StateBehaviourTypes::create(std::string_view typeName) const {
    auto it = types_.find(typeName);
    if (it == types_.end()) return nullptr;
    auto behaviour = it->second.factory();
    behaviour->takesMove_ = it->second.takesMove;
    return behaviour;
}

}  // namespace sanctuary
