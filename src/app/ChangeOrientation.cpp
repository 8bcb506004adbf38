/*
 * Writes the allowed rotation directions to the input service's screen at one configured moment.
 * Each of the four lifecycle hooks compares `changeMoment` with its own moment, so one hook at
 * most applies the setting for a given value. UpdateOrientation is also registered as an
 * operation, and that route ignores `changeMoment`.
 */
#include "app/ChangeOrientation.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"

namespace sanctuary {

void ChangeOrientation::describe(Fields& f) {
    f.field("changeMoment", changeMoment);
    f.field("orientationFlags", orientationFlags);
}

void ChangeOrientation::operations(Operations& o) {
    o.add("UpdateOrientation", this, &ChangeOrientation::UpdateOrientation);
}

void ChangeOrientation::onCreate() {
    if (changeMoment == Moment::Created) UpdateOrientation();
}

void ChangeOrientation::onEnable() {
    if (changeMoment == Moment::Activated) UpdateOrientation();
}

void ChangeOrientation::onDisable() {
    if (changeMoment == Moment::Deactivated) UpdateOrientation();
}

void ChangeOrientation::onDestroy() {
    if (changeMoment == Moment::Destroyed) UpdateOrientation();
}

void ChangeOrientation::UpdateOrientation() {
    // A scoped enum has no bitwise operators, hence the casts. The value 3 sets both booleans (3 &
    // 1 = 1, 3 & 2 = 2) yet equals neither enumerator, so both single-direction branches below are
    // skipped.
    const int flags = static_cast<int>(orientationFlags);
    const bool portrait = (flags & static_cast<int>(AllowedOrientations::AutoPortrait)) != 0;
    const bool landscape = (flags & static_cast<int>(AllowedOrientations::AutoLandscape)) != 0;

    Screen& screen = runtime().service<Input>().screen();
    screen.autorotateToPortrait = portrait;
    screen.autorotateToPortraitUpsideDown = portrait;
    screen.autorotateToLandscapeLeft = landscape;
    screen.autorotateToLandscapeRight = landscape;

    // With a single allowed direction, turn the picture into it now, keeping the
    // device's own way round when that is the other allowed side.
    if (orientationFlags == AllowedOrientations::AutoLandscape) {
        if (screen.deviceOrientation != DeviceOrientation::LandscapeRight)
            screen.setOrientation(ScreenOrientation::LandscapeLeft);
    } else if (orientationFlags == AllowedOrientations::AutoPortrait) {
        if (screen.deviceOrientation != DeviceOrientation::PortraitUpsideDown)
            screen.setOrientation(ScreenOrientation::Portrait);
    }
    // Reached on every path, after the four permissions are set; when both directions are allowed
    // it is the only setOrientation call.
    screen.setOrientation(ScreenOrientation::AutoRotation);
}

}  // namespace sanctuary
