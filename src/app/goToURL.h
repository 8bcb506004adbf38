#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Opens a link with the system's link handler (bound to a button).
class goToURL : public Behaviour {
    SANCTUARY_COMPONENT(goToURL)
public:
    std::string url;

    // Opens `url`. Only http, https and mailto links are handed to the system;
    // anything else is refused with a warning in the log.
    void goToVideo();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
};

}  // namespace sanctuary
