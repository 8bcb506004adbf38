/*
 * Exposes the two parts of a stored pose as named fields.
 */
#include "rooms/SerializedTransform.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void SerializedTransform::describe(Fields& f) {
    f.field("position", position);
    f.field("rotation", rotation);
}

}  // namespace sanctuary
