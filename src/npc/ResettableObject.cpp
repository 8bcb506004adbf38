#include "npc/ResettableObject.h"

#include "platform/core/Entity.h"
#include "platform/core/Operations.h"
#include "platform/physics/Rigidbody.h"

namespace sanctuary {

Event<> ResettableObject::ReturnAllToStart;

void ResettableObject::operations(Operations& operations) {
    operations.add("ReturnToStart", [this] { ReturnToStart(); });
    operations.add("RaiseReturnAllToStart", [this] { RaiseReturnAllToStart(); });
}

void ResettableObject::onCreate() {
    rb = Ref<Rigidbody>(entity().getComponent<Rigidbody>());
    startingPos = rb ? rb->position() : transform().position();
    startingRot = rb ? rb->rotation() : transform().rotation();
    token_ = ReturnAllToStart.subscribe([this] { ReturnToStart(); });
}

void ResettableObject::onDestroy() { ReturnAllToStart.unsubscribe(token_); }

void ResettableObject::ReturnToStart() {
    if (!rb) {
        transform().setPositionAndRotation(startingPos, startingRot);
        return;
    }
    rb->setVelocity({});
    rb->setAngularVelocity({});
    rb->setPosition(startingPos);
    rb->setRotation(startingRot);
}

}  // namespace sanctuary
