#pragma once

#include <set>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace sanctuary {

class infoController;

// Progress by exploring: each time a dot is opened, its name (the name of the
// dot's object, the parent of the object carrying its infoController) is
// recorded in the dot's zone through BadgeManager::instance->renew, so that a
// learner who explores earns badges and trophies and opens the next zones
// without desktop keys. The award rules stay fed only through renew, which
// counts each name once per zone; this component calls it once per dot and run.
class exploreProgress : public Behaviour {
    SANCTUARY_COMPONENT(exploreProgress)
public:
    void onEnable() override;
    void onDisable() override;

private:
    void opened(infoController* dot);

    EventToken subscription_;
    std::set<std::string> recorded_;  // "<zone>/<name>" already handed to renew this run
};

}  // namespace sanctuary
