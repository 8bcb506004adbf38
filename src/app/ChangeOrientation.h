#pragma once

#include "platform/core/Behaviour.h"

namespace sanctuary {

// Sets which screen directions the app may rotate to, at a chosen moment of the
// component's life, and leaves the screen on automatic rotation.
class ChangeOrientation : public Behaviour {
    SANCTUARY_COMPONENT(ChangeOrientation)
public:
    // When the setting is applied.
    enum class Moment { Created = 0, Destroyed = 1, Activated = 2, Deactivated = 3 };
    // Allowed directions, a bit set: 3 allows both.
    enum class AllowedOrientations { AutoPortrait = 1, AutoLandscape = 2 };

    Moment changeMoment = Moment::Created;
    AllowedOrientations orientationFlags = AllowedOrientations::AutoPortrait;

    // Allows portrait (both ways) and landscape (both ways) as the flags say. With
    // only one of them allowed the screen is first turned to it unless the device
    // is already held in its other direction; then the screen rotates automatically.
    void UpdateOrientation();

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace sanctuary
