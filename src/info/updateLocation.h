#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace sanctuary {

// A location-name label: the Text on its own object shows the given name.
class updateLocation : public Behaviour {
    SANCTUARY_COMPONENT(updateLocation)
public:
    void updateLocationText(const std::string& newText);

    void operations(Operations& o) override;
};

}  // namespace sanctuary
