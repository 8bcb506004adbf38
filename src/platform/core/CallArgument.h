#pragma once

#include <string>
#include <variant>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"

namespace sanctuary {

// The argument a scene gives to a bound call: nothing, a flag, a number, a text
// or a scene object. Converted to the operation's own argument type when called.
class CallArgument {
public:
    CallArgument() = default;
    CallArgument(bool v) : value_(v) {}
    CallArgument(double v) : value_(v) {}
    CallArgument(int v) : value_(static_cast<double>(v)) {}
    CallArgument(std::string v) : value_(std::move(v)) {}
    CallArgument(const char* v) : value_(std::string(v)) {}
    CallArgument(Ref<Entity> v) : value_(std::move(v)) {}

    bool empty() const { return value_.index() == 0; }
    bool isBool() const { return value_.index() == 1; }
    bool isNumber() const { return value_.index() == 2; }
    bool isText() const { return value_.index() == 3; }
    bool isEntity() const { return value_.index() == 4; }

    bool asBool() const;
    double asNumber() const;
    std::string asText() const;
    Entity* asEntity() const;

    // The variant itself, for writers.
    const auto& value() const { return value_; }
    auto& value() { return value_; }

private:
    std::variant<std::monostate, bool, double, std::string, Ref<Entity>> value_;
};

}  // namespace sanctuary
