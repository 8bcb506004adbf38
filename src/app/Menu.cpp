/*
 * Exposes two button operations by name; each forwards to a static Manager call with this
 * component's runtime.
 */
#include "app/Menu.h"

#include "app/Manager.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void Menu::operations(Operations& o) {
    o.add("GoHome", this, &Menu::GoHome);
    o.add("Logout", this, &Menu::Logout);
}

void Menu::GoHome() { Manager::goHome(runtime()); }

void Menu::Logout() { Manager::logOut(runtime()); }

}  // namespace sanctuary
