/*
 * Binds the five strings of an info dot to field names, in one place.
 */
#include "info/InfoPoint.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void InfoPoint::describe(Fields& f) {
    f.field("title", title);
    f.field("information", information);
    f.field("audio", audio);
    f.field("image", image);
    f.field("evidence", evidence);
}

}  // namespace sanctuary
