#pragma once

#include "platform/core/Component.h"

namespace sanctuary {

// A particle effect on an entity. The runtime keeps only whether it is emitting;
// the renderer draws the particles of playing systems.
class ParticleSystem : public Component {
    SANCTUARY_COMPONENT(ParticleSystem)
public:
    // Starts emitting (again); a system that is already playing keeps playing.
    void play() { playing_ = true; }
    // Stops emitting.
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    // "playing": a scene may start a system playing.
    void describe(Fields& f) override;
    // "play" and "stop" for scene-bound calls.
    void operations(Operations& o) override;

private:
    bool playing_ = false;
};

}  // namespace sanctuary
