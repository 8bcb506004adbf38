#pragma once

#include <string>
#include <string_view>

namespace sanctuary {

class Entity;
class Log;

// Drives the guided location panels (the location animations, the location
// audio, the info panel and the narration toggle) through the operations and
// fields they publish to the scene, so that the jump needs no compile-time tie
// to them. A missing object or component is skipped with a warning.
class LocationPanels {
public:
    explicit LocationPanels(Log& log) : log_(log) {}

    // animationController on `animations`.
    void hideAnimation(Entity* animations);
    void changeCurrentAnimation(Entity* animations, int index);
    void playAnimation(Entity* animations);
    // audioController on `audio`.
    void jumpToAudio(Entity* audio, int index);
    void changeAudio(Entity* audio, int index);
    // infoManager on `info`.
    void updateLocationIndex(Entity* info, int index);
    // toggleImages on `toggle`: whether the user wants narration (its
    // audioPlaying flag); true when there is no toggle to ask.
    bool userWantsAudio(Entity* toggle);

private:
    void call(Entity* target, std::string_view component, std::string_view method, int argument, bool withArgument);

    Log& log_;
};

}  // namespace sanctuary
