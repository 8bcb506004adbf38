#include "progress/NewPlayerData.h"

#include "platform/scene/Fields.h"

namespace sanctuary {

void NewPlayerData::describe(Fields& f) { f.field("dotList", dotList); }

}  // namespace sanctuary
