#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/CallArgument.h"

namespace sanctuary {

// The operations of a component that scene-bound calls may invoke. Scene
// controls pass zero or one argument (bool, int, float, text or scene object);
// the runner's scripts may call operations of several arguments.
class Operations {
public:
    enum class ArgumentKind { None, Bool, Int, Float, Text, Entity };
    struct Operation {
        std::string name;
        // The first argument's kind (None for an operation without arguments).
        ArgumentKind argument = ArgumentKind::None;
        // Calls with one argument; the further arguments of a longer operation are empty.
        std::function<void(const CallArgument&)> invoke;
        // The kinds of every argument, in order.
        std::vector<ArgumentKind> arguments;
        // Calls with a list of arguments: missing ones are empty, extra ones ignored.
        void call(const std::vector<CallArgument>& values) const {
            if (callList)
                callList(values);
            else
                invoke(values.empty() ? CallArgument() : values.front());
        }
        std::function<void(const std::vector<CallArgument>&)> callList;
    };

    void add(std::string name, std::function<void()> f) {
        push(std::move(name), ArgumentKind::None, [f](const CallArgument&) { f(); });
    }
    void addBool(std::string name, std::function<void(bool)> f) {
        push(std::move(name), ArgumentKind::Bool, [f](const CallArgument& a) { f(a.asBool()); });
    }
    void addInt(std::string name, std::function<void(int)> f) {
        push(std::move(name), ArgumentKind::Int, [f](const CallArgument& a) { f(static_cast<int>(a.asNumber())); });
    }
    void addFloat(std::string name, std::function<void(float)> f) {
        push(std::move(name), ArgumentKind::Float,
             [f](const CallArgument& a) { f(static_cast<float>(a.asNumber())); });
    }
    void addText(std::string name, std::function<void(const std::string&)> f) {
        push(std::move(name), ArgumentKind::Text, [f](const CallArgument& a) { f(a.asText()); });
    }
    void addEntity(std::string name, std::function<void(Entity*)> f) {
        push(std::move(name), ArgumentKind::Entity, [f](const CallArgument& a) { f(a.asEntity()); });
    }

    // Binds a member function of any number of arguments by their types.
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
    template <class C, class R, class A, class B, class... More>
    void add(std::string name, C* self, R (C::*method)(A, B, More...)) {
        std::function<void(const std::vector<CallArgument>&)> many = [self, method](const std::vector<CallArgument>& v) {
            callWith(self, method, v, std::index_sequence_for<A, B, More...>{});
        };
        Operation op;
        op.name = std::move(name);
        op.argument = kindOf<std::decay_t<A>>();
        op.invoke = [many](const CallArgument& a) { many({a}); };
        op.arguments = {kindOf<std::decay_t<A>>(), kindOf<std::decay_t<B>>(), kindOf<std::decay_t<More>>()...};
        op.callList = many;
        list_.push_back(std::move(op));
    }

    const std::vector<Operation>& list() const { return list_; }
    const Operation* find(std::string_view name) const {
        for (auto& op : list_)
            if (op.name == name) return &op;
        return nullptr;
    }

private:
    void push(std::string name, ArgumentKind kind, std::function<void(const CallArgument&)> invoke) {
        Operation op;
        op.name = std::move(name);
        op.argument = kind;
        op.invoke = std::move(invoke);
        if (kind != ArgumentKind::None) op.arguments = {kind};
        list_.push_back(std::move(op));
    }
    template <class Arg>
    static constexpr ArgumentKind kindOf() {
        if constexpr (std::is_same_v<Arg, bool>)
            return ArgumentKind::Bool;
        else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
            return ArgumentKind::Int;
        else if constexpr (std::is_floating_point_v<Arg>)
            return ArgumentKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>)
            return ArgumentKind::Text;
        else if constexpr (std::is_same_v<Arg, Entity*>)
            return ArgumentKind::Entity;
        else
            static_assert(sizeof(Arg) == 0, "unsupported operation argument type");
    }
    template <class Arg>
    static Arg convert(const CallArgument& a) {
        if constexpr (std::is_same_v<Arg, bool>)
            return a.asBool();
        else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
            return static_cast<Arg>(static_cast<int>(a.asNumber()));
        else if constexpr (std::is_floating_point_v<Arg>)
            return static_cast<Arg>(a.asNumber());
        else if constexpr (std::is_same_v<Arg, std::string>)
            return a.asText();
        else
            return a.asEntity();
    }
    template <class C, class R, class... A, size_t... I>
    static void callWith(C* self, R (C::*method)(A...), const std::vector<CallArgument>& v, std::index_sequence<I...>) {
        static const CallArgument none;
        (self->*method)(convert<std::decay_t<A>>(I < v.size() ? v[I] : none)...);
    }

    std::vector<Operation> list_;
};

}  // namespace sanctuary
