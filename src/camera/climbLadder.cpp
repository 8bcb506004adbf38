/*
 * Carries a climber along a straight line by game time. onStart fixes the end point once;
 * onTriggerEnter makes the climber's body kinematic and records start, length and start time;
 * onFixedUpdate then places the climber at each physics step until the release. isClimbing links
 * the two: without it the physics step returns at once.
 */
#include "camera/climbLadder.h"

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Fields.h"

namespace sanctuary {

namespace {
std::string vectorText(Vector3 v) { return format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
}  // namespace

void climbLadder::describe(Fields& f) {
    f.field("endLocation", endLocation);
    f.field("climbingSpeed", climbingSpeed);
    f.field("isClimbing", isClimbing);
    f.field("playerTransform", playerTransform);
    f.field("startSpot", startSpot);
    f.field("endSpot", endSpot);
    f.field("journeyLength", journeyLength);
    f.field("startTime", startTime);
    f.field("distCovered", distCovered);
}

void climbLadder::onStart() {
    if (Entity* end = endLocation.get())
        endSpot = end->transform().position();
    else
        runtime().log().error("climbLadder on \"{0}\": no end location set", entity().name());
}

void climbLadder::onTriggerEnter(Collider& other) {
    Entity& climber = other.entity();
    // The tag and the rigid body are both checked before anything changes, so a refused collider
    // leaves the ladder's state as it was.
    if (!climber.compareTag("FPS")) return;
    Rigidbody* body = climber.getComponent<Rigidbody>();
    if (!body) {
        runtime().log().error("climbLadder on \"{0}\": \"{1}\" has no rigid body to carry", entity().name(),
                             climber.name());
        return;
    }
    body->setUseGravity(false);
    body->setKinematic(true);
    runtime().log().info("changed to kinematic");
    playerTransform = climber;
    startSpot = climber.transform().position();
    journeyLength = Vector3::distance(startSpot, endSpot);
    if (!isClimbing) {
        startTime = static_cast<float>(runtime().time().time());
        distCovered = 0;
        isClimbing = true;
    }
}

void climbLadder::onFixedUpdate() {
    if (!isClimbing) return;
    Entity* climber = playerTransform.get();
    if (!climber) {
        // The climber is gone: nothing left to carry.
        isClimbing = false;
        return;
    }
    runtime().log().info("climbing");
    // Worked out from the start time, not summed per step. On a 10-unit ladder at speed 2, three
    // seconds give 6 units and a fraction of 0.6.
    distCovered = (static_cast<float>(runtime().time().time()) - startTime) * climbingSpeed;
    // A ladder whose volume holds its own end has no length: the climber is there.
    const float fraction = journeyLength > 0 ? distCovered / journeyLength : 1.0f;
    runtime().log().info("moving player to{0}", vectorText(endSpot));
    // A late step can push the fraction past 1; the clamp keeps the climber from overshooting
    // endSpot.
    climber->transform().setPosition(Vector3::lerp(startSpot, endSpot, Mathf::clamp01(fraction)));
    runtime().log().info("frac is {0}", fraction);
    // The 10-unit climb at speed 2 is released just after 4.75 seconds.
    if (fraction > 0.95f) {
        isClimbing = false;
        if (Rigidbody* body = climber->getComponent<Rigidbody>()) {
            body->setUseGravity(true);
            body->setKinematic(false);
        }
    }
}

}  // namespace sanctuary
