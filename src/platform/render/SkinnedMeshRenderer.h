#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace sanctuary {

// The look of an animated character: its shared mesh and shared material list,
// both named by asset path or built-in shape name. The renderer draws it posed by
// the bones below its entity.
class SkinnedMeshRenderer : public Behaviour {
    SANCTUARY_COMPONENT(SkinnedMeshRenderer)
public:
    std::string sharedMesh;
    std::vector<std::string> sharedMaterials;

    void describe(Fields& fields) override;
};

}  // namespace sanctuary
