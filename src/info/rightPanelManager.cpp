/*
 * Drives two panels that share a background, the record of found dots and the narration. Panel
 * tweens can only be toggled, so infoPanelOn and searchPanelOn decide which toggles a request
 * needs. A dot selection arrives through the infoController::Selection event, goes into dotSet,
 * and from there to the counter and the save file. Narration runs as a routine whose request
 * number is compared with latestRequest_ before playing. onCreate loads the saved dots, and
 * onStart then counts the dots in the scene and marks the found ones.
 */
#include "info/rightPanelManager.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "info/NarrationUrl.h"
#include "info/infoController.h"
#include "platform/audio/AudioClipDownload.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebCache.h"
#include "platform/scene/AssetStore.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/Text.h"
#include "progress/NewPlayerData.h"
#include "progress/SaveFile.h"

namespace sanctuary {

rightPanelManager* rightPanelManager::instance = nullptr;

WebRequestOptions rightPanelManager::narrationRequestOptions() {
    WebRequestOptions options;
    options.connectTimeout = 10;
    options.timeout = 60;
    // A narration of a few minutes is a few MiB; anything far larger is not one.
    options.maxBytes = 64ull * 1024 * 1024;
    return options;
}

void rightPanelManager::describe(Fields& f) {
    f.field("backgroundPanelAnim", backgroundPanelAnim);
    f.field("searchPanelAnim", searchPanelAnim);
    f.field("infoPanelAnim", infoPanelAnim);
    f.field("rightPanelButton", rightPanelButton);
    f.field("dev", dev);
    f.field("infoTitle", infoTitle);
    f.field("infoContent", infoContent);
    f.field("narrator", narrator);
    f.field("infoPanelOn", infoPanelOn);
    f.field("searchPanelOn", searchPanelOn);
    f.field("URL", URL);
    f.field("waitForAudio", waitForAudio);
    f.field("dotSet", dotSet);
    f.field("dotCounter", dotCounter);
    f.field("infoDotsParent", infoDotsParent);
    f.field("dotTotal", dotTotal);
}

void rightPanelManager::operations(Operations& o) {
    o.add("activateInfo", this, &rightPanelManager::activateInfo);
    o.add("toggleSearchPanel", this, &rightPanelManager::toggleSearchPanel);
    o.add("toggleBackground", this, &rightPanelManager::toggleBackground);
    o.add("closePanel", this, &rightPanelManager::closePanel);
    o.add("resetDots", this, &rightPanelManager::resetDots);
    o.add("downloadAudio", this, &rightPanelManager::downloadAudio);
    o.add("updateAudioURL", this, &rightPanelManager::updateAudioURL);
    o.add("updateInfo", this, &rightPanelManager::updateInfo);
    o.add("savePlayerData", this, &rightPanelManager::savePlayerData);
    o.add("loadPlayerData", this, &rightPanelManager::loadPlayerData);
    // From a scene the clip comes as its asset path.
    o.addText("playAudio", [this](const std::string& path) {
        std::shared_ptr<const AudioClip> clip;
        if (!path.empty()) {
            try {
                // A failed load is logged and leaves clip null, so playAudio takes its "no clip"
                // branch, just as for an empty path.
                clip = runtime().service<AssetStore>().load<AudioClip>(path);
            } catch (const std::exception& e) {
                runtime().log().warning("{0}", e.what());
            }
        }
        playAudio(clip);
    });
}

void rightPanelManager::onCreate() {
    // The first instance claims the pointer. A later one asks for its own entity to be destroyed
    // and returns below before it loads the save.
    if (!instance) {
        instance = this;
    } else if (instance != this) {
        runtime().destroy(entity());
    }
    if (!entity().parent()) runtime().dontDestroyOnLoad(entity());
    if (instance != this) return;
    loadPlayerData();
}

void rightPanelManager::onDestroy() {
    // The subscribed callback captures this, so it must be gone before the object is.
    infoController::Selection.unsubscribe(subscription_);
    // A duplicate that is destroyed must not clear the pointer to the instance that stays.
    if (instance == this) instance = nullptr;
}

void rightPanelManager::onStart() {
    subscription_ = infoController::Selection.subscribe([this](infoController* obj) { OnDotSelection(obj); });
    dotTotal = 0;
    Entity* parent = infoDotsParent.get();
    if (!parent) throw std::runtime_error("rightPanelManager: infoDotsParent is not set");
    // Exactly the first four children count as zones, and a missing one throws. Zones with 5, 7, 6
    // and 4 dots give a dotTotal of 22.
    for (int zone = 0; zone < 4; ++zone) {
        if (zone >= parent->childCount())
            throw std::runtime_error("rightPanelManager: " + parent->name() + " has no child " + std::to_string(zone));
        dotTotal += parent->child(zone).childCount();
    }
    // Needs the finished dotTotal for the counter, and marks the dots that loadPlayerData
    // restored.
    updateDotStatus();
}

bool rightPanelManager::hasDot(const std::string& name) const {
    return std::find(dotSet.begin(), dotSet.end(), name) != dotSet.end();
}

std::string rightPanelManager::counterText(int found, int total) {
    char buffer[32];
    // Two digits are the minimum, not the limit: 3 of 22 gives "03/22" and 7 of 120 gives
    // "07/120". With 32-bit ints the longest text takes 24 bytes with its terminator, so the
    // buffer suffices.
    std::snprintf(buffer, sizeof buffer, "%02d/%02d", found, total);
    return buffer;
}

void rightPanelManager::updateDotStatus() {
    updateDotCounter();
    Entity* parent = infoDotsParent.get();
    if (!parent) return;
    for (int zone = 0; zone < 4 && zone < parent->childCount(); ++zone) {
        Entity& zoneParent = parent->child(zone);
        for (int i = 0; i < zoneParent.childCount(); ++i) {
            Entity& dot = zoneParent.child(i);
            // Dots not yet found are skipped before the checks below, so only a found dot throws
            // when its first child or infoController is missing.
            if (!hasDot(dot.name())) continue;
            if (dot.childCount() == 0) throw std::runtime_error("info dot " + dot.name() + " has no child");
            auto* controller = dot.child(0).getComponent<infoController>();
            if (!controller) throw std::runtime_error("info dot " + dot.name() + ": no infoController on its first child");
            controller->changeUIimageToSelected();
        }
    }
}

void rightPanelManager::OnDotSelection(infoController* obj) {
    if (!obj) return;
    Entity* dot = obj->entity().parent();
    // The infoController sits on the dot's first child, so the parent's name identifies the dot.
    // updateDotStatus looks dots up by that same name.
    const std::string name = dot ? dot->name() : obj->entity().name();
    runtime().log().info("rightPanelManager adding {0} to dot set", name);
    if (!hasDot(name)) dotSet.push_back(name);
    updateDotCounter();
    savePlayerData();
}

void rightPanelManager::updateDotCounter() {
    if (dotCounter) dotCounter->text = counterText(static_cast<int>(dotSet.size()), dotTotal);
}

void rightPanelManager::resetDots() {
    if (Entity* parent = infoDotsParent.get()) {
        for (int z = 0; z < parent->childCount(); ++z) {
            Entity& zoneParent = parent->child(z);
            for (int i = 0; i < zoneParent.childCount(); ++i) {
                Entity& dot = zoneParent.child(i);
                // Unlike updateDotStatus, a reset passes over dots without a child or controller
                // instead of throwing.
                if (dot.childCount() == 0) continue;
                if (auto* controller = dot.child(0).getComponent<infoController>()) controller->changeUIimageToNotSelected();
            }
        }
    }
    // Cleared before saving and counting, so the file gets an empty list and the counter shows
    // zero found.
    dotSet.clear();
    savePlayerData();
    updateDotCounter();
}

void rightPanelManager::savePlayerData() {
    NewPlayerData record;
    record.dotList = dotSet;
    SaveFile(runtime().application().persistentDataPath()).save(record, runtime().log());
}

void rightPanelManager::loadPlayerData() {
    NewPlayerData record;
    // When no record can be loaded, dotSet stays as it is.
    if (!SaveFile(runtime().application().persistentDataPath()).load(record)) return;
    dotSet.clear();
    // Drops repeated names and keeps the first: a, b, a becomes a, b. The counter uses the size of
    // dotSet, so a duplicate would inflate it.
    for (auto& name : record.dotList)
        if (!hasDot(name)) dotSet.push_back(name);
}

void rightPanelManager::updateInfo(const std::string& title, const std::string& content) {
    if (infoTitle) infoTitle->text = title;
    if (infoContent) infoContent->text = content;
}

void rightPanelManager::infoText() {
    if (infoPanelAnim) infoPanelAnim->toggleOpenClose();
    // The flag flips even when no tween is set. Callers test it first, because a toggle at the
    // wrong moment would open a panel meant to close.
    infoPanelOn = !infoPanelOn;
}

void rightPanelManager::search() {
    if (searchPanelAnim) searchPanelAnim->toggleOpenClose();
    searchPanelOn = !searchPanelOn;
}

void rightPanelManager::background() {
    if (backgroundPanelAnim) backgroundPanelAnim->toggleOpenClose();
}

Routine rightPanelManager::waitForAnim(bool changeToText) {
    // Leaves a short gap between closing one panel and opening the other; the caller has already
    // toggled the first.
    co_await seconds(0.05);
    if (changeToText)
        infoText();
    else
        search();
}

// An open info panel stays open. From the search panel, search() closes it at once and the routine
// opens info 0.05 s later; the background is not toggled, since it is already open for both. With
// neither open, background and info open together.
void rightPanelManager::activateInfo() {
    if (infoPanelOn) {
        runtime().log().info("info is on");
    } else if (searchPanelOn) {
        if (dev) dev->text = "search is on";
        search();
        startRoutine(waitForAnim(true));
    } else {
        if (dev) dev->text = "info is off";
        background();
        infoText();
    }
}

// From the info panel this swaps to search and leaves the background open. Otherwise background
// and search toggle together, which opens both when closed and closes both when the search panel
// is open.
void rightPanelManager::toggleSearchPanel() {
    if (infoPanelOn) {
        infoText();
        startRoutine(waitForAnim(false));
    } else {
        background();
        search();
    }
}

void rightPanelManager::toggleBackground() {
    background();
    // With neither panel on, the else branch opens the info panel together with the background.
    if (searchPanelOn)
        search();
    else
        infoText();
    if (narrator) narrator->stop();
    // A narration still on its way belongs to the panel just closed (or to none
    // opened since): it must not start later.
    ++latestRequest_;
}

// Toggles only what the flags report as open, so a call with both panels closed changes nothing.
void rightPanelManager::closePanel() {
    runtime().log().info("closing right panel");
    if (infoPanelOn) {
        runtime().log().info("info panel on and closing");
        background();
        infoText();
    } else if (searchPanelOn) {
        runtime().log().info("search panel on and closing");
        background();
        search();
    }
}

// The number is taken before the fetch begins. If two requests get 1 and 2 and the first completes
// last, 1 no longer equals latestRequest_ and its clip is dropped.
void rightPanelManager::downloadAudio() { startRoutine(Download(URL, ++latestRequest_)); }

// The URL is taken by value, so the routine keeps its own copy across the wait even if
// updateAudioURL changes the field.
Routine rightPanelManager::Download(std::string url, uint64_t request) {
    const std::string resolved = NarrationUrl::resolve(runtime(), url);
    auto download = AudioClipDownload::get(resolved, AudioType::Wav, narrationRequestOptions(),
                                           runtime().findService<WebCache>());
    // A cached narration is there at once: play it in this frame.
    if (!download->isDone()) co_await download;
    auto clip = download->clip();
    runtime().log().info("audio clip should be ready: {0}", audioDataLoadStateName(clip->loadState()));
    // Tested before the request number, so a failed fetch logs its warning even when a newer
    // request has replaced it.
    if (clip->loadState() != AudioDataLoadState::Loaded) {
        runtime().log().warning("Narration {0} could not be played: {1}", resolved, download->error());
        co_return;
    }
    if (request != latestRequest_) {
        runtime().log().info("Narration {0} arrived after a newer request or a closed panel; not played", resolved);
        co_return;
    }
    playAudio(clip);
}

void rightPanelManager::playAudio(std::shared_ptr<const AudioClip> clip) {
    if (!clip) {
        if (Entity* fps = runtime().findWithTag("FPS"))
            if (auto* text = fps->getComponent<Text>()) text->text = "no clip";
        return;
    }
    if (!narrator) return;
    narrator->setClip(std::move(clip));
    narrator->play();
}

}  // namespace sanctuary
