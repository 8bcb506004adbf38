/*
 * Exposes the light's colour and intensity as named fields.
 */
#include "platform/render/Light.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void Light::describe(Fields& f) {
    f.field("color", color);
    f.field("intensity", intensity);
}

}  // namespace sanctuary
