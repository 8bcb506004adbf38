#include "rooms/SerializedTransform.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void SerializedTransform::describe(Fields& fields) {
    fields.field("position", position);
    fields.field("rotation", rotation);
}

}  // namespace sanctuary
