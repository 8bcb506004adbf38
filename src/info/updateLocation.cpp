/*
 * Writes the text given to its operation into the Text on the same entity, looked up on each call;
 * without one, nothing happens.
 */
#include "info/updateLocation.h"

#include "platform/core/Entity.h"
#include "platform/core/Operations.h"
#include "platform/ui/Text.h"

namespace sanctuary {

void updateLocation::operations(Operations& o) { o.add("updateLocationText", this, &updateLocation::updateLocationText); }

void updateLocation::updateLocationText(const std::string& newText) {
    if (auto* text = entity().getComponent<Text>()) text->text = newText;
}

}  // namespace sanctuary
