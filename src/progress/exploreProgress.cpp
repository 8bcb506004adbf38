/*
 * Listens for dot selections while enabled and hands each zone and name pair to the award manager
 * at most once for as long as it stays in recorded_.
 */
#include "progress/exploreProgress.h"

#include "info/infoController.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "progress/BadgeManager.h"

namespace sanctuary {

void exploreProgress::onEnable() {
    subscription_ = infoController::Selection.subscribe([this](infoController* dot) { opened(dot); });
}

void exploreProgress::onDisable() { infoController::Selection.unsubscribe(subscription_); }

void exploreProgress::opened(infoController* dot) {
    if (!dot) return;
    Entity* object = dot->entity().parent() ? dot->entity().parent() : &dot->entity();
    // The zone is part of the key, so the same name counts separately in two zones, as "0/a" and
    // "1/a".
    const std::string key = std::to_string(dot->zone) + "/" + object->name();
    if (recorded_.count(key)) return;
    BadgeManager* badges = BadgeManager::instance.get();
    if (!badges) {
        runtime().log().warning("exploreProgress: no award manager to record \"{0}\"", object->name());
        return;
    }
    // Marked only once a manager is found, so a dot opened too early can still be recorded later.
    recorded_.insert(key);
    badges->renew(object->name(), dot->zone);
}

}  // namespace sanctuary
