#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/net/WebRequest.h"

namespace sanctuary {

class AudioClip;
class AudioSource;
class PanelTween;
class Text;
class infoController;

// The right-hand side: the info and search panels on one shared background,
// the found-dot list (saved in the save file's "dotList") with its counter
// "{0:d2}/{1:d2}", and the narration of the opened dot. One per run
// (`instance`); its object survives scene changes.
//
// Narration: each opened dot with a URL starts a fetch (through the engine's web
// cache). Only the most recently requested narration may start when its fetch
// completes; an older one that completes later is dropped, as is one whose panel
// was closed with the close toggle (toggleBackground) before it arrived. A fetch
// that fails leaves the narrator as it was and logs a warning naming the URL.
class rightPanelManager : public Behaviour {
    SANCTUARY_COMPONENT(rightPanelManager)
public:
    // The one live instance, or nullptr.
    static rightPanelManager* instance;

    Ref<PanelTween> backgroundPanelAnim;
    Ref<PanelTween> searchPanelAnim;
    Ref<PanelTween> infoPanelAnim;
    Ref<Entity> rightPanelButton;  // not used by the logic
    Ref<Text> dev;
    Ref<Text> infoTitle;
    Ref<Text> infoContent;
    Ref<AudioSource> narrator;
    bool infoPanelOn = false;
    bool searchPanelOn = false;
    // The narration of the last opened dot: a URL, or a name under "narrationBaseUrl".
    std::string URL;
    float waitForAudio = 1;  // seconds; not used by the logic
    // Names of the found dots, in the order they were found; each name once.
    std::vector<std::string> dotSet;
    Ref<Text> dotCounter;
    Ref<Entity> infoDotsParent;
    int32_t dotTotal = 0;

    void updateDotStatus();
    // Records the opened dot (the parent of obj's object), updates the counter, saves.
    void OnDotSelection(infoController* obj);
    void updateDotCounter();
    void resetDots();
    void updateInfo(const std::string& title, const std::string& content);
    void activateInfo();
    void toggleSearchPanel();
    void toggleBackground();
    void closePanel();
    bool isRightPanelClose() const { return searchPanelOn || infoPanelOn; }

    void updateAudioURL(const std::string& audioUrl) { URL = audioUrl; }
    // Starts fetching and playing the narration of `URL`.
    void downloadAudio();
    // Plays `clip` on the narrator; without one, the text on the object tagged
    // "FPS" shows "no clip".
    void playAudio(std::shared_ptr<const AudioClip> clip);

    void savePlayerData();
    void loadPlayerData();

    bool hasDot(const std::string& name) const;
    // Limits of a narration fetch: 10 s to connect, 60 s in all, 64 MiB.
    static WebRequestOptions narrationRequestOptions();
    // "{0:d2}/{1:d2}" of found and total.
    static std::string counterText(int found, int total);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void infoText();
    void search();
    void background();
    Routine waitForAnim(bool changeToText);
    Routine Download(std::string url, uint64_t request);

    EventToken subscription_;
    uint64_t latestRequest_ = 0;  // the narration fetch that may still start
};

}  // namespace sanctuary
