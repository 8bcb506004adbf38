/*
 * Applies the sound switches to the linked sources and keeps a single manager reachable through a
 * static pointer. The first one created claims the pointer in onCreate(), a later one destroys its
 * own entity, and onDestroy() gives the claim up.
 */
#include "info/audioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

audioManager* audioManager::instance = nullptr;

void audioManager::describe(Fields& f) {
    f.field("music", music);
    f.field("sfxParent", sfxParent);
    f.field("narrator", narrator);
}

void audioManager::operations(Operations& o) {
    o.add("toggleMusic", this, &audioManager::toggleMusic);
    o.add("toggleNarrator", this, &audioManager::toggleNarrator);
    o.add("toggleSFX", this, &audioManager::toggleSFX);
}

void audioManager::onCreate() {
    if (!instance)
        instance = this;
    else if (instance != this)
        runtime().destroy(entity());
    // Only an entity without a parent is marked to survive scene loads.
    if (!entity().parent()) runtime().dontDestroyOnLoad(entity());
}

void audioManager::onDestroy() {
    // A duplicate being destroyed must not clear the pointer, which still belongs to the first
    // manager.
    if (instance == this) instance = nullptr;
}

void audioManager::toggleMusic(bool onBool) {
    if (music) music->setMute(onBool);
}

void audioManager::toggleNarrator(bool onBool) {
    if (narrator) narrator->setMute(onBool);
}

void audioManager::toggleSFX(bool onBool) {
    if (sfxParent) sfxParent->setActive(onBool);
}

}  // namespace sanctuary
