#pragma once

#include <memory>

namespace sanctuary {

class Object;

// The shared cell that weak references point through. Cleared when the object is
// destroyed, so every reference tests empty at once, before the memory is freed.
struct Lifeline {
    Object* target = nullptr;
};

// Base of everything a `Ref` can point at: entities and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once destroy was requested for this object (or its entity).
    bool alive() const { return lifeline_->target != nullptr; }
    const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }

protected:
    // Empties every reference to this object.
    void cutLifeline() { lifeline_->target = nullptr; }

private:
    std::shared_ptr<Lifeline> lifeline_;
};

}  // namespace sanctuary
