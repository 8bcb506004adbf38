/*
 * Binds the found-dot names to the save key "dotList".
 */
#include "progress/NewPlayerData.h"

#include "platform/core/Fields.h"

namespace sanctuary {

void NewPlayerData::describe(Fields& f) { f.field("dotList", dotList); }

}  // namespace sanctuary
