#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.h"

namespace sanctuary {

class Runtime;
class Entity;
class Transform;
class Fields;
class Operations;
class Behaviour;
class Collider;

// Which frame hooks a component type overrides; the engine only dispatches those.
enum HookMask : uint32_t {
    hookNone = 0,
    hookStart = 1u << 0,
    hookUpdate = 1u << 1,
    hookFixedUpdate = 1u << 2,
    hookLateUpdate = 1u << 3,
};

// Part of an entity, owned by it. Describes its fields (for scenes, templates,
// dumps and records) and the operations that scene controls may call.
class Component : public Object {
public:
    ~Component() override;

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    // The runtime the component lives in: time, log, routines, find, destroy, services.
    Runtime& runtime() const;

    // The registered type name used in scene files ("fadeManager", "Image").
    virtual std::string_view typeName() const = 0;
    // Visits every serialized field in declaration order.
    virtual void describe(Fields& fields) {}
    // Lists the operations that scene-bound calls may invoke.
    virtual void operations(Operations& operations) {}

    // The first T on this component's entity (defined with Entity).
    template <class T>
    T* getComponent() const;
    // This component as a Behaviour, or nullptr (no cast needed).
    Behaviour* asBehaviour() const { return behaviour_; }

private:
    friend class Entity;
    friend class Runtime;
    Entity* entity_ = nullptr;
    HookMask hooks_ = hookNone;
    Behaviour* behaviour_ = nullptr;  // this, when it is a Behaviour
};

// Declares the registered name of a component class inside its body.
#define SANCTUARY_COMPONENT(Type)                                       \
public:                                                                 \
    static constexpr std::string_view staticTypeName = #Type;           \
    std::string_view typeName() const override { return staticTypeName; } \
                                                                        \
private:

}  // namespace sanctuary
