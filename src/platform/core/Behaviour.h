#pragma once

#include <coroutine>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Collider;

// A component with an enabled flag and lifecycle hooks, called on the main thread:
//   onCreate   once, when first part of an active hierarchy in a loaded scene
//   onEnable   each time it becomes enabled and active in the hierarchy
//   onStart    once, before its first onUpdate (the frame after it became live)
//   onFixedUpdate, onUpdate, onLateUpdate   per physics step / frame while live
//   onDisable  each time it stops being enabled and active
//   onDestroy  once, at the end of the frame it was destroyed in
//   onTriggerEnter/Stay/Exit  for trigger contacts of its entity's colliders,
//              once started
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an entity that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    // True once its first-frame phase has run (onStart, when it has one).
    bool started() const { return started_; }

    // Starts a routine owned by this behaviour. It runs at once up to its first
    // wait and ends with its body, with stopRoutine, or when the entity is
    // deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFixedUpdate() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}

private:
    friend class Runtime;
    friend class RoutineScheduler;
    friend class SceneBuilder;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    int slots_[4] = {-1, -1, -1, -1};  // positions in the engine's hook lists
    std::vector<RoutineHandle> routines_;
};

template <class T>
constexpr HookMask hookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return hookNone;
    } else {
        uint32_t mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::onStart), void (Behaviour::*)()>) mask |= hookStart;
        if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Behaviour::*)()>) mask |= hookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), void (Behaviour::*)()>) mask |= hookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Behaviour::*)()>) mask |= hookLateUpdate;
        return static_cast<HookMask>(mask);
    }
}

}  // namespace sanctuary
