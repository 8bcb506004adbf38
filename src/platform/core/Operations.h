/*
 * Registers callbacks and member functions under names, so that a call known by its name and
 * loosely typed arguments can reach typed C++ code. Registration wraps the target in a closure
 * that takes CallArgument values and converts them to the parameter type; a caller then looks the
 * entry up and runs it through call. The member-function overloads pick the wrapper from the
 * parameter type at compile time. Their closures hold the raw component pointer, so the component
 * must stay alive and in place for as long as its entries can be invoked.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/CallArgument.h"

namespace sanctuary {

// The operations of a component that scene-bound calls may invoke, each with
// zero or one argument (bool, int, float, text or scene object) from a scene;
// operations of several arguments are called by the runner's scripts.
class Operations {
public:
    // Names the conversion an entry applies; integral and enum parameters both register as Int.
    enum class ArgumentKind { None, Bool, Int, Float, Text, Entity, Several };
    struct Operation {
        std::string name;
        ArgumentKind argument;
        std::function<void(const CallArgument&)> invoke;
        // Set for operations of several arguments; missing arguments arrive empty.
        std::function<void(const std::vector<CallArgument>&)> invokeMany = {};

        // Calls with a list of arguments: all of them for several, the first (or none) otherwise.
        void call(const std::vector<CallArgument>& arguments) const {
            // Of the functions here, addSeveral alone sets invokeMany, so its presence separates
            // the two call shapes. For the other entries surplus arguments are ignored.
            if (invokeMany)
                invokeMany(arguments);
            else
                invoke(arguments.empty() ? CallArgument() : arguments.front());
        }
    };

    void add(std::string name, std::function<void()> f) {
        list_.push_back({std::move(name), ArgumentKind::None, [f](const CallArgument&) { f(); }});
    }
    void addBool(std::string name, std::function<void(bool)> f) {
        list_.push_back({std::move(name), ArgumentKind::Bool, [f](const CallArgument& a) { f(a.asBool()); }});
    }
    void addInt(std::string name, std::function<void(int)> f) {
        // The cast drops any fraction, so a value of 2.9 reaches f as 2.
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

    // An operation of `count` arguments.
    void addSeveral(std::string name, size_t count, std::function<void(const std::vector<CallArgument>&)> f) {
        list_.push_back({std::move(name), ArgumentKind::Several,
                         [f, count](const CallArgument& a) {
                             // Reached when invoke is called directly with one value: it fills the
                             // first slot and the others stay default-made, so f still receives
                             // exactly count elements. The guard keeps a count of 0 from writing
                             // into an empty vector.
                             std::vector<CallArgument> all(count);
                             if (count > 0) all[0] = a;
                             f(all);
                         },
                         [f, count](const std::vector<CallArgument>& given) {
                             // The copy stops at the shorter of the two lengths and resize pads
                             // the rest. With count 3, two given arguments become those two plus a
                             // default one, while five given arguments lose the last two.
                             std::vector<CallArgument> all(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(std::min(count, given.size())));
                             all.resize(count);
                             f(all);
                         }});
    }

    // The value of a call argument as a parameter of type A.
    template <class A>
    static std::decay_t<A> convert(const CallArgument& a) {
        using Arg = std::decay_t<A>;
        // bool is tested first because std::is_integral_v is true for it too and would send it
        // down the numeric path. The final assert depends on Arg, so it fires only when an
        // unsupported type is instantiated.
        if constexpr (std::is_same_v<Arg, bool>)
            return a.asBool();
        else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
            return static_cast<Arg>(static_cast<int>(a.asNumber()));
        else if constexpr (std::is_floating_point_v<Arg>)
            return static_cast<Arg>(a.asNumber());
        else if constexpr (std::is_same_v<Arg, std::string>)
            return a.asText();
        else if constexpr (std::is_same_v<Arg, Entity*>)
            return a.asEntity();
        else
            static_assert(sizeof(Arg) == 0, "unsupported operation argument type");
    }

    // Binds a member function of two or more arguments.
    template <class C, class R, class A, class B, class... Rest>
    void add(std::string name, C* self, R (C::*method)(A, B, Rest...)) {
        // callWith indexes one element per parameter without a bounds check; it relies on
        // addSeveral handing over exactly this count.
        addSeveral(std::move(name), 2 + sizeof...(Rest), [self, method](const std::vector<CallArgument>& a) {
            callWith(self, method, a, std::make_index_sequence<2 + sizeof...(Rest)>());
        });
    }

    // Binds a member function of zero or one argument by its type.
    template <class C, class R>
    void add(std::string name, C* self, R (C::*method)()) {
        add(std::move(name), std::function<void()>([self, method] { (self->*method)(); }));
    }
    template <class C, class R, class A>
    void add(std::string name, C* self, R (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        // Arg is the decayed type, so a const std::string& parameter matches the std::string
        // branch. Enums travel as int and are cast back inside the closure.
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
    // A linear scan in registration order: add does not reject duplicates, and the first entry of
    // a name wins. The result points into list_, so a later add may invalidate it.
    const Operation* find(std::string_view name) const {
        for (auto& op : list_)
            if (op.name == name) return &op;
        return nullptr;
    }

private:
    template <class C, class R, class... Args, size_t... I>
    static void callWith(C* self, R (C::*method)(Args...), const std::vector<CallArgument>& a, std::index_sequence<I...>) {
        (self->*method)(convert<Args>(a[I])...);
    }

    std::vector<Operation> list_;
};

}  // namespace sanctuary
