/*
 * Fans a chosen location index out to the audio and info objects. Either reference may be unset,
 * and the other one still receives the index.
 */
#include "info/mainManager.h"

#include "info/audioController.h"
#include "info/infoManager.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void mainManager::describe(Fields& f) {
    f.field("myAudio", myAudio);
    f.field("myInfo", myInfo);
}

void mainManager::operations(Operations& o) { o.add("updateLocation", this, &mainManager::updateLocation); }

void mainManager::updateLocation(int i, const std::string&) {
    if (myAudio) myAudio->changeAudio(i);
    if (myInfo) myInfo->updateLocationIndex(i);
    // Comes after changeAudio, so that the clip started is the one for i.
    if (myAudio) myAudio->playCurrentAudio();
}

}  // namespace sanctuary
