#pragma once

#include <string>

#include "info/InfoPoint.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

// One info dot's controller, on the first child of the dot object (the object
// the tap hits). Opening the dot shows its InfoPoint in the right panel, raises
// Selection (every controller gives the opened dot its found look and the
// right panel records the dot), hands the narration URL over and opens the panel.
//
// The found look: the material paths selectedMat / originalMat; `shownMat` is
// the one the dot's renderer shows now.
class infoController : public Behaviour {
    SANCTUARY_COMPONENT(infoController)
public:
    // Raised each time a dot is opened, with its controller. Class-wide; a
    // controller subscribes when created and leaves when destroyed.
    static Event<infoController*> Selection;

    int32_t zone = 0;  // not used by the logic
    Asset<InfoPoint> point;
    bool isArtifact = false;  // not used by the logic
    std::string selectedMat;
    std::string originalMat;
    std::string shownMat;

    // Updates the panel texts, raises Selection, starts the narration (when the
    // point names one) and opens the info panel.
    void activateInfo();
    void changeUIimageToSelected() { shownMat = selectedMat; }
    void changeUIimageToNotSelected() { shownMat = originalMat; }
    bool showsSelected() const { return !selectedMat.empty() ? shownMat == selectedMat : false; }
    // Gives `obj` (the opened dot) its found look.
    void OnSelection(infoController* obj);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onDestroy() override;

private:
    EventToken subscription_;
};

}  // namespace sanctuary
