#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Entity;

// Tints a full-screen cover image between `originalColor` (uncovered) and
// `fadeInColor` (covered). Fading in covers the screen; fading out uncovers it and
// then deactivates the cover. The newest manager is reachable as `Instance`.
//
// A fade runs two phases: the in-phase set by the call and the out-phase set by
// its own waitForFade routine. Later calls never cancel earlier ones: every call's
// routine starts its out-phase on time.
class fadeManager : public Behaviour {
    SANCTUARY_COMPONENT(fadeManager)
public:
    // The most recently created manager; empty before the first one and once the
    // one it names is destroyed. Main thread only; read-only to other components.
    static inline Ref<fadeManager> Instance;

    Color fadeInColor = Color::black();
    Color originalColor = Color::clear();
    // The cover: an entity with an Image. May be replaced at run time.
    Ref<Entity> thisImage;
    bool isInTransition = false;
    // Progress of the running phase: 0 shows originalColor, 1 fadeInColor. May
    // run past 0 or 1 on a phase's last frame.
    float transition = 0.5f;
    bool isFadingIn = true;
    // Seconds of the running phase; 0 (or less) ends the phase on its first frame.
    float duration = 0;

    // Fades in over 0.2 s, keeps covered, and `duration` seconds after the call
    // fades out over `duration` seconds.
    void FadeInFadeOut(float duration);
    // Covers at once, and `duration` seconds after the call fades out over
    // `duration` seconds.
    void FadeOut(float duration);
    // Seconds of the running phase (0.2 in the in-phase of FadeInFadeOut, 0 in
    // the in-phase of FadeOut).
    float getDuration() const { return duration; }
    // Waits `duration` seconds, then starts the out-phase over `duration` seconds.
    Routine waitForFade(float duration);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    // Sets up a new in-phase and starts the routine of its out-phase.
    void beginFade(float inDuration, float outDelay);

    bool warnedNoCover_ = false;
};

}  // namespace sanctuary
