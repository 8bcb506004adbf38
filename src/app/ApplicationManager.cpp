#include "app/ApplicationManager.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void ApplicationManager::operations(Operations& o) { o.add("Quit", this, &ApplicationManager::Quit); }

void ApplicationManager::Quit() { engine().application().quit(); }

SANCTUARY_REGISTER(ApplicationManager);

}  // namespace sanctuary
