#pragma once

#include "platform/core/Component.h"

namespace sanctuary {

// A doorway that can hide what lies behind it: while closed, the drawing may skip
// what it can only see through the portal. Nothing here opens or closes it by
// itself: its open flag comes from the scene or from other components.
class OcclusionPortal : public Component {
    SANCTUARY_COMPONENT(OcclusionPortal)
public:
    bool open() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    void describe(Fields& f) override;

private:
    bool open_ = true;
};

}  // namespace sanctuary
