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
};

}  // namespace sanctuary
