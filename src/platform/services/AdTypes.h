#pragma once

#include <string>

namespace sanctuary {

// The two kinds of advertisement the provider serves.
enum class AdFormat { Banner, Interstitial };

// "banner" or "interstitial".
const char* adFormatName(AdFormat format);

// A banner's size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    // The standard banner: 320 x 50.
    static constexpr AdSize banner() { return {320, 50}; }
    constexpr bool operator==(const AdSize&) const = default;
};

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

// What a loaded advertisement shows, read from its creative file.
struct AdCreative {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    int width = 0;
    int height = 0;
    std::string headline;
    std::string body;
    // Background and text colours as RRGGBB hex; a request's "color_bg" extra
    // replaces the creative's own background.
    std::string backgroundColor;
    std::string textColor;
};

// Arguments of an ad's loaded event.
struct AdEventArgs {};

// Arguments of an ad's failed-to-load event: what went wrong.
struct AdFailedToLoadEventArgs {
    std::string message;
};

}  // namespace sanctuary
