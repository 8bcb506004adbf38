#pragma once

#include <string>

#include "info/InfoPoint.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/render/Material.h"
#include "platform/scene/Asset.h"

namespace sanctuary {

// One info dot's controller, on the first child of the dot object (the object
// the tap hits). Opening the dot shows its InfoPoint in the right panel, raises
// Selection (every controller gives the opened dot its found look and the
// right panel records the dot), hands the narration URL over and opens the panel.
//
// The found look: selectedMat / originalMat go to the MeshRenderer on the
// controller's own object (when it has one); showsSelected() tells which is on.
class infoController : public Behaviour {
    SANCTUARY_COMPONENT(infoController)
public:
    // Raised each time a dot is opened, with its controller. Class-wide; a
    // controller subscribes when created and leaves when destroyed.
    static Event<infoController*> Selection;

    int32_t zone = 0;  // not used by the logic
    Asset<InfoPoint> point;
    bool isArtifact = false;  // not used by the logic
    Material selectedMat;
    Material originalMat;

    // Updates the panel texts, raises Selection, starts the narration (when the
    // point names one) and opens the info panel.
    void activateInfo();
    void changeUIimageToSelected();
    void changeUIimageToNotSelected();
    // True while the dot shows its found look.
    bool showsSelected() const { return selected_; }
    // Gives `obj` (the opened dot) its found look.
    void OnSelection(infoController* obj);

    void describe(Fields& f) override;
    void operations(Operations& o) override;
    void onCreate() override;
    void onDestroy() override;

private:
    void show(const Material& look);

    EventToken subscription_;
    bool selected_ = false;
};

}  // namespace sanctuary
