#include "app/tempDebug.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void tempDebug::operations(Operations& o) { o.add("debug", this, &tempDebug::debug); }

void tempDebug::debug(int number) { engine().log().info("this function is working number is{0}", number); }

SANCTUARY_REGISTER(tempDebug);

}  // namespace sanctuary
