/*
 * Registers "Quit" as a named operation, so that a scene button can end the app through the
 * runtime's application.
 */
#include "app/ApplicationManager.h"

#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void ApplicationManager::operations(Operations& o) { o.add("Quit", this, &ApplicationManager::Quit); }

void ApplicationManager::Quit() { runtime().application().quit(); }

}  // namespace sanctuary
