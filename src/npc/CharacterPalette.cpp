/*
 * Maps the palette's model list to the single serialized field "characters".
 */
#include "npc/CharacterPalette.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void CharacterPalette::describe(Fields& fields) { fields.field("characters", characters); }

}  // namespace sanctuary
