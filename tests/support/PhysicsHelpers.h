#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/World.h"

namespace sanctuary::test {

// A new entity at `position` with a box collider of `size`.
inline BoxCollider& addBox(World& w, const std::string& name, Vector3 position, Vector3 size = Vector3::one(),
                           bool trigger = false) {
    Entity& e = w.entity(name);
    e.transform().setPosition(position);
    auto& box = e.addComponent<BoxCollider>();
    box.setSize(size);
    box.setTrigger(trigger);
    return box;
}

// A new entity at `position` with a sphere collider and a rigid body.
inline Rigidbody& addBall(World& w, const std::string& name, Vector3 position, float radius = 0.5f,
                          bool gravity = true) {
    Entity& e = w.entity(name);
    e.transform().setPosition(position);
    e.addComponent<SphereCollider>().setRadius(radius);
    auto& body = e.addComponent<Rigidbody>();
    body.setUseGravity(gravity);
    return body;
}

// Writes "<own entity>.<enter|stay|exit>:<other entity>" for each trigger callback.
class TriggerLog : public Behaviour {
    SANCTUARY_COMPONENT(TriggerLog)
public:
    explicit TriggerLog(std::vector<std::string>* lines) : lines_(lines) {}
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* what, Collider& other) {
        lines_->push_back(entity().name() + "." + what + ":" + other.entity().name());
    }
    std::vector<std::string>* lines_;
};

}  // namespace sanctuary::test
