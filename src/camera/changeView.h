#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;

// Glides a view object (whose parent is the rig that moves with it) between a
// sky pose and a ground pose, given by the local position and pitch of two
// markers, in lerpTime seconds at physics steps, linear in time.
class changeView : public Behaviour {
    SANCTUARY_COMPONENT(changeView)
public:
    Ref<Entity> SkyView;
    Ref<Entity> GroundView;
    // The rotation is changed during the glide.
    bool useRotation = true;
    // The glide runs at each physics step.
    bool move = false;
    float lerpTime = 0.5f;
    float currentLerpTime = 0;
    // Local positions of the view object.
    Vector3 startPos;
    Vector3 endPos;
    Quaternion angleStart;
    // Target local Euler angles, degrees.
    Vector3 angleEnd;
    // The parent's world height before the first frame.
    float originalYposition = 0;
    bool moveParent = false;
    // The parent's world positions at the start and end of a glide to the ground.
    Vector3 parentPos;
    Vector3 parentEnd;
    Ref<Entity> parent;
    Ref<Entity> myTransform;

    // Glide down to GroundView's pose, bringing the parent back to its ground height.
    void toNormalView(bool unlockRotation);
    // Glide up to SkyView's pose, behind the view's heading when unlockRotation.
    void toBirdEyeView(bool unlockRotation);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;
    void onFixedUpdate() override;
};

}  // namespace sanctuary
