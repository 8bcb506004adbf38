#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Gives the buttons of another scene's menu the landing screen's two actions.
class Menu : public Behaviour {
    SANCTUARY_COMPONENT(Menu)
public:
    // Calls Manager::goHome: opens the home-page link.
    void GoHome();
    // Calls Manager::logOut: signs out and returns to the landing scene.
    void Logout();

    void operations(Operations& o) override;
};

}  // namespace sanctuary
