#pragma once

#include <vector>

#include "platform/scene/Asset.h"
#include "platform/scene/Template.h"

namespace sanctuary {

// A set of character models (template files), each with a skinned mesh renderer
// in its hierarchy and an Animator with a rig description on its root. A data
// asset shared by the NPCs that draw their looks from it.
struct CharacterPalette {
    std::vector<Asset<Template>> characters;

    void describe(Fields& fields);
};

}  // namespace sanctuary
