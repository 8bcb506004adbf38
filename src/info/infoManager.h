#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Template.h"

namespace sanctuary {

// The guided tour's content by location index: the info panel's title (child 0
// of InfoPanel) and text (child 0 of InfoPanel's child 1), one media panel shown
// out of MediaPanels, and a fresh copy of the location's scripture panel under
// ScripturePanel. Location 13 is the start.
class infoManager : public Behaviour {
    SANCTUARY_COMPONENT(infoManager)
public:
    Ref<Entity> InfoPanel;
    Ref<Entity> MediaPanel;  // no operation uses it
    Ref<Entity> ScripturePanel;
    std::vector<std::string> InfoTitles;
    std::vector<std::string> InfoTexts;
    std::vector<Ref<Entity>> MediaPanels;
    std::vector<Asset<Template>> ScripturePanels;  // entries may be empty
    int32_t currentLocationIndex = 0;
    int32_t prevLoc = 13;
    Ref<Entity> tempScripturePanel;

    void updateLocationIndex(int i);
    void updateScriptures(int i);
    void updateMedia(int i);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onStart() override;

private:
    void showScripture(int i);
};

}  // namespace sanctuary
