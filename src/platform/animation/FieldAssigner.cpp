/*
 * Sets one number or bool field of a component by name: assign has the component describe its
 * fields to a temporary visitor, then reports whether one took the value. Once found_ is set,
 * matches refuses further fields, so the first match wins.
 */
#include "platform/animation/FieldAssigner.h"

#include <cmath>

#include "platform/core/Component.h"

namespace sanctuary {

bool FieldAssigner::assign(Component& component, std::string_view name, double value) {
    FieldAssigner assigner(name, value);
    component.describe(assigner);
    return assigner.found();
}

void FieldAssigner::field(std::string_view name, bool& value) {
    if (!matches(name)) return;
    value = value_ != 0;
    found_ = true;
}

void FieldAssigner::field(std::string_view name, int32_t& value) {
    if (!matches(name)) return;
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    value = static_cast<int32_t>(std::lround(value_));
    found_ = true;
}

void FieldAssigner::field(std::string_view name, int64_t& value) {
    if (!matches(name)) return;
    value = std::llround(value_);
    found_ = true;
}

void FieldAssigner::field(std::string_view name, float& value) {
    if (!matches(name)) return;
    value = static_cast<float>(value_);
    found_ = true;
}

void FieldAssigner::field(std::string_view name, double& value) {
    if (!matches(name)) return;
    value = value_;
    found_ = true;
}

}  // namespace sanctuary
