#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/CallArgument.h"

namespace sanctuary {

// The operations of a component that scene-bound calls may invoke, each with
// zero or one argument (bool, int, float, text or scene object).
class Operations {
public:
    enum class ArgumentKind { None, Bool, Int, Float, Text, Entity };
    struct Operation {
        std::string name;
        ArgumentKind argument;
        std::function<void(const CallArgument&)> invoke;
    };

    void add(std::string name, std::function<void()> f) {
        list_.push_back({std::move(name), ArgumentKind::None, [f](const CallArgument&) { f(); }});
    }
    void addBool(std::string name, std::function<void(bool)> f) {
        list_.push_back({std::move(name), ArgumentKind::Bool, [f](const CallArgument& a) { f(a.asBool()); }});
    }
    void addInt(std::string name, std::function<void(int)> f) {
        list_.push_back(
            {std::move(name), ArgumentKind::Int, [f](const CallArgument& a) { f(static_cast<int>(a.asNumber())); }});
    }
    void addFloat(std::string name, std::function<void(float)> f) {
        list_.push_back(
            {std::move(name), ArgumentKind::Float, [f](const CallArgument& a) { f(static_cast<float>(a.asNumber())); }});
    }
    void addText(std::string name, std::function<void(const std::string&)> f) {
        list_.push_back({std::move(name), ArgumentKind::Text, [f](const CallArgument& a) { f(a.asText()); }});
    }
    void addEntity(std::string name, std::function<void(Entity*)> f) {
        list_.push_back({std::move(name), ArgumentKind::Entity, [f](const CallArgument& a) { f(a.asEntity()); }});
    }

    // Binds a member function of zero or one argument by its type.
    template <class C, class R>
    void add(std::string name, C* self, R (C::*method)()) {
        add(std::move(name), std::function<void()>([self, method] { (self->*method)(); }));
    }
    template <class C, class R, class A>
    void add(std::string name, C* self, R (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        if constexpr (std::is_same_v<Arg, bool>)
            addBool(std::move(name), [self, method](bool v) { (self->*method)(v); });
        else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
            addInt(std::move(name), [self, method](int v) { (self->*method)(static_cast<Arg>(v)); });
        else if constexpr (std::is_floating_point_v<Arg>)
            addFloat(std::move(name), [self, method](float v) { (self->*method)(static_cast<Arg>(v)); });
        else if constexpr (std::is_same_v<Arg, std::string>)
            addText(std::move(name), [self, method](const std::string& v) { (self->*method)(v); });
        else if constexpr (std::is_same_v<Arg, Entity*>)
            addEntity(std::move(name), [self, method](Entity* v) { (self->*method)(v); });
        else
            static_assert(sizeof(Arg) == 0, "unsupported operation argument type");
    }

    const std::vector<Operation>& list() const { return list_; }
    const Operation* find(std::string_view name) const {
        for (auto& op : list_)
            if (op.name == name) return &op;
        return nullptr;
    }

private:
    std::vector<Operation> list_;
};

}  // namespace sanctuary
