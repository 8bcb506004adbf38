#include "platform/core/Component.h"

#include "platform/core/Entity.h"

namespace sanctuary {

Component::~Component() = default;

Transform& Component::transform() const { return entity_->transform(); }

Engine& Component::engine() const { return entity_->engine(); }

}  // namespace sanctuary
