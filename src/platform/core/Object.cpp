/*
 * Ties the shared lifeline cell to the object's construction and destruction.
 */
#include "platform/core/Object.h"

namespace sanctuary {

Object::Object() : lifeline_(std::make_shared<Lifeline>()) { lifeline_->target = this; }

Object::~Object() { lifeline_->target = nullptr; }

}  // namespace sanctuary
