#include "platform/ui/EventSystem.h"

namespace sanctuary {

void EventSystem::process() {}

}  // namespace sanctuary
