/*
 * Switches the tour's content to a location. updateLocationIndex() is the full switch: it sets the
 * title and text, then calls updateScriptures() and updateMedia(), which can also be run
 * separately. Two members carry state between calls: tempScripturePanel, the copy to destroy next
 * time, and prevLoc, the media panel to hide next time.
 */
#include "info/infoManager.h"

#include <stdexcept>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace sanctuary {

namespace {

// Throws with the list's name and the index, so a list too short for a location shows up at once
// instead of being read out of bounds.
template <class T>
const T& at(const std::vector<T>& list, int i, const char* name) {
    if (i < 0 || i >= static_cast<int>(list.size()))
        throw std::out_of_range(std::string("infoManager: ") + name + " has no entry " + std::to_string(i));
    return list[static_cast<size_t>(i)];
}

void setText(Entity* e, const std::string& text) {
    if (!e) return;
    if (auto* t = e->getComponent<Text>()) t->text = text;
}

}  // namespace

void infoManager::describe(Fields& f) {
    f.field("InfoPanel", InfoPanel);
    f.field("MediaPanel", MediaPanel);
    f.field("ScripturePanel", ScripturePanel);
    f.field("InfoTitles", InfoTitles);
    f.field("InfoTexts", InfoTexts);
    f.field("MediaPanels", MediaPanels);
    f.field("ScripturePanels", ScripturePanels);
    f.field("currentLocationIndex", currentLocationIndex);
    f.field("prevLoc", prevLoc);
    f.field("tempScripturePanel", tempScripturePanel);
}

void infoManager::operations(Operations& o) {
    o.add("updateLocationIndex", this, &infoManager::updateLocationIndex);
    o.add("updateScriptures", this, &infoManager::updateScriptures);
    o.add("updateMedia", this, &infoManager::updateMedia);
}

// Only the scripture panel is built at start; title, text and media stay as they are until the
// first update. ScripturePanels needs at least 14 entries for index 13 to be valid.
void infoManager::onStart() { showScripture(13); }

void infoManager::showScripture(int i) {
    const Asset<Template>& panel = at(ScripturePanels, i, "ScripturePanels");
    if (!panel) return;
    tempScripturePanel = runtime().service<SceneManager>().instantiate(*panel, ScripturePanel.get());
}

void infoManager::updateLocationIndex(int i) {
    currentLocationIndex = i;
    Entity* panel = InfoPanel.get();
    // The order of the tests matters: child(1) may be asked for only once there are known to be
    // two children.
    if (!panel || panel->childCount() < 2 || panel->child(1).childCount() < 1)
        throw std::runtime_error("infoManager: InfoPanel needs a title child and a text child under its second child");
    setText(&panel->child(0), at(InfoTitles, i, "InfoTitles"));
    setText(&panel->child(1).child(0), at(InfoTexts, i, "InfoTexts"));
    updateScriptures(i);
    updateMedia(i);
}

void infoManager::updateScriptures(int i) {
    if (Entity* old = tempScripturePanel.get()) runtime().destroy(*old);
    // Cleared because showScripture() returns early for an empty entry and would otherwise leave a
    // reference to the destroyed copy.
    tempScripturePanel = nullptr;
    showScripture(i);
}

void infoManager::updateMedia(int i) {
    // Hiding comes before showing so that choosing the same location again works: with prevLoc and
    // i both 13, the panel goes off and then on, and ends up visible.
    if (Entity* previous = at(MediaPanels, prevLoc, "MediaPanels").get()) previous->setActive(false);
    if (Entity* next = at(MediaPanels, i, "MediaPanels").get()) next->setActive(true);
    prevLoc = i;
}

}  // namespace sanctuary
