#pragma once

namespace sanctuary {

// The screen's orientation setting (values as the platform reports them).
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// How the device is held.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

// Sleep time-out values besides a number of seconds.
inline constexpr int sleepTimeoutNeverSleep = -1;
inline constexpr int sleepTimeoutSystemSetting = -2;

// Screen size and orientation state; set by the platform window (or a test).
struct Screen {
    int width = 1920;   // pixels
    int height = 1080;  // pixels
    float dpi = 160;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
    DeviceOrientation deviceOrientation = DeviceOrientation::Unknown;
    int sleepTimeout = sleepTimeoutSystemSetting;
    // The direction the picture is drawn in now (never AutoRotation). A fixed
    // orientation setting turns it at once; under AutoRotation it follows the device.
    ScreenOrientation currentOrientation = ScreenOrientation::LandscapeLeft;

    // Changes the orientation setting as the platform does: a fixed orientation
    // turns the picture at once, AutoRotation lets it follow the device from now on.
    void setOrientation(ScreenOrientation value) {
        orientation = value;
        if (value == ScreenOrientation::AutoRotation)
            followDevice();
        else
            currentOrientation = value;
    }
    // Under AutoRotation, turns the picture to the way the device is held when that
    // direction is allowed. Called by Input at the start of every frame.
    void followDevice() {
        if (orientation != ScreenOrientation::AutoRotation) return;
        bool allowed = false;
        switch (deviceOrientation) {
            case DeviceOrientation::Portrait: allowed = autorotateToPortrait; break;
            case DeviceOrientation::PortraitUpsideDown: allowed = autorotateToPortraitUpsideDown; break;
            case DeviceOrientation::LandscapeLeft: allowed = autorotateToLandscapeLeft; break;
            case DeviceOrientation::LandscapeRight: allowed = autorotateToLandscapeRight; break;
            default: break;  // flat or unknown: the picture stays as it is
        }
        if (allowed) currentOrientation = static_cast<ScreenOrientation>(static_cast<int>(deviceOrientation));
    }
};

}  // namespace sanctuary
