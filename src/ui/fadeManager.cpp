#include "ui/fadeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/ui/Image.h"

namespace sanctuary {

namespace {

// The blend of the two looks; the ends are the colours themselves, so a finished
// phase leaves exactly one of them.
Color blend(Color from, Color to, float t) {
    if (!(t > 0)) return from;
    if (t >= 1) return to;
    return Color::lerp(from, to, t);
}

}  // namespace

void fadeManager::describe(Fields& f) {
    f.field("fadeInColor", fadeInColor);
    f.field("originalColor", originalColor);
    f.field("thisImage", thisImage);
    f.field("isInTransition", isInTransition);
    f.field("transition", transition);
    f.field("isFadingIn", isFadingIn);
    f.field("duration", duration);
}

void fadeManager::operations(Operations& o) {
    o.add("FadeInFadeOut", this, &fadeManager::FadeInFadeOut);
    o.add("FadeOut", this, &fadeManager::FadeOut);
}

void fadeManager::onCreate() { Instance = Ref<fadeManager>(this); }

void fadeManager::onDestroy() {
    // The reference already tests empty; drop the dead handle as well.
    if (!Instance) Instance.reset();
}

void fadeManager::FadeInFadeOut(float outDuration) { beginFade(0.2f, outDuration); }

void fadeManager::FadeOut(float outDuration) { beginFade(0.0f, outDuration); }

void fadeManager::beginFade(float inDuration, float outDelay) {
    isFadingIn = true;
    duration = inDuration;
    isInTransition = true;
    transition = 0;
    warnedNoCover_ = false;
    startRoutine(waitForFade(outDelay));
}

Routine fadeManager::waitForFade(float outDuration) {
    co_await seconds(outDuration);
    isFadingIn = false;
    isInTransition = true;
    duration = outDuration;
    transition = 1;
    warnedNoCover_ = false;
}

void fadeManager::onUpdate() {
    if (!isInTransition) return;

    Entity* cover = thisImage.get();
    if (cover) cover->setActive(true);

    // A phase of no length ends on this frame whatever the frame time (even 0):
    // step just past its end instead of dividing by zero.
    if (duration > 0) {
        float step = runtime().time().deltaTime() / duration;
        transition += isFadingIn ? step : -step;
    } else {
        transition = isFadingIn ? std::nextafter(std::max(transition, 1.0f), 2.0f)
                                : std::nextafter(std::min(transition, 0.0f), -1.0f);
    }

    if (cover) {
        if (Image* image = cover->getComponent<Image>()) image->color = blend(originalColor, fadeInColor, transition);
    } else if (!warnedNoCover_) {
        warnedNoCover_ = true;
        runtime().log().warning("fadeManager on \"{0}\": the cover image is missing", entity().name());
    }

    if (transition > 1 || transition < 0) {
        if (!isFadingIn && cover) cover->setActive(false);
        isInTransition = false;
    }
}

}  // namespace sanctuary
