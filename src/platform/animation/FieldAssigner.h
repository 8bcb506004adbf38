#pragma once

#include <string_view>

#include "platform/core/Fields.h"

namespace sanctuary {

class Component;

// Writes one number into the described field `name` of a component: floats and
// doubles take it as it is, integers rounded, bools as "not zero". Other field
// types are left alone. Allocation-free, so curves and tracks may use it every frame.
class FieldAssigner : public Fields {
public:
    FieldAssigner(std::string_view name, double value) : name_(name), value_(value) {}

    // True when the component has a number or bool field of that name (now written).
    static bool assign(Component& component, std::string_view name, double value);

    bool reading() const override { return true; }
    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, int32_t& value) override;
    void field(std::string_view name, int64_t& value) override;
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, double& value) override;
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, Vector2&) override {}
    void field(std::string_view, Vector3&) override {}
    void field(std::string_view, Quaternion&) override {}
    void field(std::string_view, Color&) override {}
    void field(std::string_view, Rect&) override {}
    void field(std::string_view, CallArgument&) override {}
    using Fields::field;
    void refField(std::string_view, RefSlot&) override {}
    void assetField(std::string_view, AssetSlot&) override {}
    bool found() const { return found_; }

protected:
    // Nested records and lists are not entered: only top-level fields are addressed.
    bool beginRecord(std::string_view) override { return false; }
    void endRecord() override {}
    int beginList(std::string_view, int) override { return -1; }
    void endList() override {}

private:
    bool matches(std::string_view name) const { return !found_ && name == name_; }
    std::string_view name_;
    double value_;
    bool found_ = false;
};

}  // namespace sanctuary
