/*
 * Opens one info dot in the shared right panel and marks it as found. activateInfo() sets the
 * order: texts, Selection, narration if the point names one, then the panel itself. Selection is
 * static, so a raise reaches each subscribed controller, and each applies the look to the
 * controller it is passed, not to itself. Dots opened earlier keep their found look, since opening
 * another does not reset them.
 */
#include "info/infoController.h"

#include "info/rightPanelManager.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"

namespace sanctuary {

Event<infoController*> infoController::Selection;

void infoController::describe(Fields& f) {
    f.field("zone", zone);
    f.field("point", point);
    f.field("isArtifact", isArtifact);
    f.field("selectedMat", selectedMat);
    f.field("originalMat", originalMat);
    // Skipped while reading, and given a local copy, so field data cannot change selected_ without
    // the material changing too.
    if (!f.reading()) {
        bool selected = selected_;
        f.field("showsSelected", selected);
    }
}

void infoController::show(const Material& look) {
    if (auto* renderer = entity().getComponent<MeshRenderer>()) renderer->material = look;
}

void infoController::changeUIimageToSelected() {
    selected_ = true;
    show(selectedMat);
}

void infoController::changeUIimageToNotSelected() {
    selected_ = false;
    show(originalMat);
}

void infoController::operations(Operations& o) {
    o.add("activateInfo", this, &infoController::activateInfo);
    o.add("changeUIimageToSelected", this, &infoController::changeUIimageToSelected);
    o.add("changeUIimageToNotSelected", this, &infoController::changeUIimageToNotSelected);
}

void infoController::onCreate() {
    subscription_ = Selection.subscribe([this](infoController* obj) { OnSelection(obj); });
}

// The handler captures this, so it has to be removed here; otherwise a later raise would call into
// a destroyed controller.
void infoController::onDestroy() { Selection.unsubscribe(subscription_); }

void infoController::OnSelection(infoController* obj) {
    if (obj) obj->changeUIimageToSelected();
}

void infoController::activateInfo() {
    rightPanelManager* panel = rightPanelManager::instance;
    if (!panel) {
        runtime().log().error("infoController on {0}: no rightPanelManager in the scene", entity().name());
        return;
    }
    // A dot with no point assigned still opens the panel, with empty texts and no narration.
    const InfoPoint empty;
    const InfoPoint& p = point ? *point : empty;
    panel->updateInfo(p.title, p.evidence.empty() ? p.information : p.information + "\n\n" + p.evidence);
    Selection.raise(this);
    if (!p.audio.empty()) {
        panel->URL = p.audio;
        panel->downloadAudio();
    }
    panel->activateInfo();
}

}  // namespace sanctuary
