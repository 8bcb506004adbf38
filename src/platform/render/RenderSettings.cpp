/*
 * Lists the settings by name for `Fields`; each name matches its member, and the defaults in the
 * class stand until something writes to a member.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void RenderSettings::describe(Fields& f) {
    f.field("skyColor", skyColor);
    f.field("horizonColor", horizonColor);
    f.field("groundColor", groundColor);
    f.field("ambientSkyColor", ambientSkyColor);
    f.field("ambientGroundColor", ambientGroundColor);
    f.field("fog", fog);
    f.field("fogStart", fogStart);
    f.field("fogEnd", fogEnd);
    f.field("viewPosition", viewPosition);
    f.field("viewRotation", viewRotation);
}

}  // namespace sanctuary
