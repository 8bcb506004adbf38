#include "npc/ResetTimelineOnAwake.h"

#include "platform/animation/TimelinePlayer.h"
#include "platform/core/Entity.h"

namespace sanctuary {

void ResetTimelineOnAwake::onCreate() { director = Ref<TimelinePlayer>(entity().getComponent<TimelinePlayer>()); }

void ResetTimelineOnAwake::onEnable() {
    // The created hook runs first, but a player added later is found here too.
    if (!director) director = Ref<TimelinePlayer>(entity().getComponent<TimelinePlayer>());
    if (!director) return;
    director->setTime(director->duration());
    director->play();
}

}  // namespace sanctuary
