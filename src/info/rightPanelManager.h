#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "progress/NameSet.h"

namespace sanctuary {

class Entity;
class PanelTween;
class Text;

// The right-hand side (one per run): the info panel and the search panel over one
// shared background, the found-dot list and its counter. The found-dot list is
// loaded from the save file when the manager is created and saved after a reset.
class rightPanelManager : public Behaviour {
    SANCTUARY_COMPONENT(rightPanelManager)
public:
    // The one live manager; empty before the first one and once it is destroyed.
    static inline Ref<rightPanelManager> instance;

    static constexpr const char* SaveFolder = "game_save";
    static constexpr const char* SaveFilename = "playerData.json";

    Ref<PanelTween> backgroundPanelAnim;
    Ref<PanelTween> searchPanelAnim;
    Ref<PanelTween> infoPanelAnim;
    Ref<Text> dev;
    Ref<Text> infoTitle;
    Ref<Text> infoContent;
    bool infoPanelOn = false;
    bool searchPanelOn = false;
    Ref<Text> dotCounter;
    Ref<Entity> infoDotsParent;
    int32_t dotTotal = 0;
    // Names of the found dots.
    NameSet dotSet;

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void updateInfo(const std::string& title, const std::string& content);
    // Opens the info panel: a switch from the search panel, or the background with it.
    void activateInfo();
    // Closes whichever right-hand panel is open, with the background.
    void closePanel();
    // Forgets every found dot and saves the empty list.
    void resetDots();
    // Counter text: found over total, each at least two digits.
    void updateDotCounter();
    void savePlayerData();
    void loadPlayerData();

private:
    Routine waitForAnim(bool changeToText);
    void infoText();
    void search();
    void background();
};

}  // namespace sanctuary
