#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace sanctuary {

// Something drawn in the world: an enabled flag and a box in the entity's local
// space that the drawn shape fills. Drawn while enabled, on an active entity, and
// not hidden by a level-of-detail group. Mesh renderers derive from it; on its own
// it stands for a drawn object whose shape only the bounds describe.
class Renderer : public Component {
    SANCTUARY_COMPONENT(Renderer)
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The local box: centre and full size in the entity's space.
    Vector3 localCenter() const { return localCenter_; }
    Vector3 localSize() const { return localSize_; }
    void setLocalBounds(Vector3 center, Vector3 size);

    // The world-space box around the local box, from the entity's current pose.
    Bounds bounds() const;

    // Set by the LOD group that holds this renderer: hidden while the group's
    // current level does not list it.
    bool hiddenByLod() const { return hiddenByLod_; }
    void setHiddenByLod(bool hidden) { hiddenByLod_ = hidden; }

    // Enabled, active in the hierarchy and not hidden by its LOD group.
    bool isVisible() const;

    void describe(Fields& f) override;

private:
    bool enabled_ = true;
    bool hiddenByLod_ = false;
    Vector3 localCenter_;
    Vector3 localSize_ = Vector3::one();
};

}  // namespace sanctuary
