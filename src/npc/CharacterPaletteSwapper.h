#pragma once

#include <cstdint>

#include "npc/CharacterPalette.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

// Gives its NPC the look of a character from a palette when created (a random
// one with randomizeOnStart), then removes itself; the look stays.
class CharacterPaletteSwapper : public Behaviour {
    SANCTUARY_COMPONENT(CharacterPaletteSwapper)
public:
    Asset<CharacterPalette> palette;
    bool randomizeOnStart = true;
    int32_t index = 0;
    // The character model last applied (a hidden copy made from its template).
    std::string character;

    void describe(Fields& fields) override;
    void onCreate() override;

    // Applies the look of `character` (an entity of a character model): mesh,
    // materials, rig description, renderer pose and name.
    void AssignCharacter(Entity* character);
    // The same for a palette entry: made from its template, applied, destroyed.
    void AssignCharacter(const Asset<Template>& character);
};

}  // namespace sanctuary
