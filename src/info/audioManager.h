#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sanctuary {

class AudioSource;

// The settings' sound switches; one per run (`instance`), surviving scene
// changes. For music and narration the value is the mute state; for the sound
// effects it is the on state (the effects' parent object is switched).
class audioManager : public Behaviour {
    SANCTUARY_COMPONENT(audioManager)
public:
    static audioManager* instance;

    Ref<AudioSource> music;
    Ref<Entity> sfxParent;
    Ref<AudioSource> narrator;

    void toggleMusic(bool onBool);
    void toggleNarrator(bool onBool);
    void toggleSFX(bool onBool);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace sanctuary
