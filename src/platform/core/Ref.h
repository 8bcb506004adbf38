#pragma once

#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace sanctuary {

// A weak handle to an entity or component. Tests false once the target is
// destroyed (from the moment destroy is requested). Main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) lifeline_ = static_cast<const Object*>(target)->lifeline();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when empty or destroyed.
    T* get() const {
        if (!lifeline_ || !lifeline_->target) return nullptr;
        return static_cast<T*>(lifeline_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { lifeline_.reset(); }

private:
    std::shared_ptr<Lifeline> lifeline_;
};

}  // namespace sanctuary
