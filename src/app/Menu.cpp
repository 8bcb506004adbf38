#include "app/Menu.h"

#include "app/Manager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Operations.h"

namespace sanctuary {

void Menu::operations(Operations& o) {
    o.add("GoHome", this, &Menu::GoHome);
    o.add("Logout", this, &Menu::Logout);
}

void Menu::GoHome() { Manager::goHome(engine()); }

void Menu::Logout() { Manager::logOut(engine()); }

SANCTUARY_REGISTER(Menu);

}  // namespace sanctuary
