/*
 * Forwards to the owning entity, so both accessors need the component to be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/Entity.h"

namespace sanctuary {

Component::~Component() = default;

Transform& Component::transform() const { return entity_->transform(); }

Runtime& Component::runtime() const { return entity_->runtime(); }

}  // namespace sanctuary
