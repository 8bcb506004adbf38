/*
 * Registers the portal's open flag with `Fields` under "open".
 */
#include "platform/render/OcclusionPortal.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void OcclusionPortal::describe(Fields& f) { f.field("open", open_); }

}  // namespace sanctuary
