#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Rigidbody;

// Puts a physics object back where it started, each time it is activated and on
// the global reset. Owns that reset, ReturnAllToStart, which NPCs and hold
// conditions also follow; nothing in the app raises it by itself.
class ResettableObject : public Behaviour {
    SANCTUARY_COMPONENT(ResettableObject)
public:
    // The global reset: every subscriber returns to its starting state.
    static Event<> ReturnAllToStart;

    Ref<Rigidbody> rb;
    Vector3 startingPos;
    Quaternion startingRot;

    void operations(Operations& operations) override;
    void onCreate() override;
    void onEnable() override { ReturnToStart(); }
    void onDestroy() override;

    // Stops the body and puts it at its starting pose.
    void ReturnToStart();
    // Raises ReturnAllToStart (for a scene control or a script).
    void RaiseReturnAllToStart() { ReturnAllToStart.raise(); }

private:
    EventToken token_;
};

}  // namespace sanctuary
