#include "info/rightPanelManager.h"

#include <cstdio>

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/Text.h"
#include "progress/NewPlayerData.h"
#include "progress/SaveFile.h"

namespace sanctuary {

namespace {

std::string twoDigits(size_t n) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02zu", n);
    return buffer;
}

}  // namespace

void rightPanelManager::describe(Fields& f) {
    f.field("backgroundPanelAnim", backgroundPanelAnim);
    f.field("searchPanelAnim", searchPanelAnim);
    f.field("infoPanelAnim", infoPanelAnim);
    f.field("dev", dev);
    f.field("infoTitle", infoTitle);
    f.field("infoContent", infoContent);
    f.field("infoPanelOn", infoPanelOn);
    f.field("searchPanelOn", searchPanelOn);
    f.field("dotCounter", dotCounter);
    f.field("infoDotsParent", infoDotsParent);
    f.field("dotTotal", dotTotal);
}

void rightPanelManager::operations(Operations& o) {
    o.add("activateInfo", this, &rightPanelManager::activateInfo);
    o.add("closePanel", this, &rightPanelManager::closePanel);
    o.add("resetDots", this, &rightPanelManager::resetDots);
    o.add("loadPlayerData", this, &rightPanelManager::loadPlayerData);
}

void rightPanelManager::onCreate() {
    if (!instance) {
        instance = Ref<rightPanelManager>(this);
    } else if (instance.get() != this) {
        runtime().destroy(entity());
        return;
    }
    runtime().dontDestroyOnLoad(entity());
    loadPlayerData();
}

void rightPanelManager::onStart() {
    dotTotal = 0;
    if (Entity* parent = infoDotsParent.get())
        for (int i = 0; i < 4 && i < parent->childCount(); ++i) dotTotal += parent->child(i).childCount();
    updateDotCounter();
}

void rightPanelManager::onDestroy() {
    if (!instance) instance.reset();
}

void rightPanelManager::updateInfo(const std::string& title, const std::string& content) {
    if (Text* t = infoTitle.get()) t->text = title;
    if (Text* t = infoContent.get()) t->text = content;
}

void rightPanelManager::infoText() {
    if (PanelTween* t = infoPanelAnim.get()) t->toggleOpenClose();
    infoPanelOn = !infoPanelOn;
}

void rightPanelManager::search() {
    if (PanelTween* t = searchPanelAnim.get()) t->toggleOpenClose();
    searchPanelOn = !searchPanelOn;
}

void rightPanelManager::background() {
    if (PanelTween* t = backgroundPanelAnim.get()) t->toggleOpenClose();
}

void rightPanelManager::activateInfo() {
    if (infoPanelOn) {
        runtime().log().info("info is on");
    } else if (searchPanelOn) {
        if (Text* t = dev.get()) t->text = "search is on";
        search();
        startRoutine(waitForAnim(true));
    } else {
        if (Text* t = dev.get()) t->text = "info is off";
        background();
        infoText();
    }
}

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

Routine rightPanelManager::waitForAnim(bool changeToText) {
    co_await seconds(0.05f);
    if (changeToText)
        infoText();
    else
        search();
}

void rightPanelManager::resetDots() {
    dotSet.clear();
    savePlayerData();
    updateDotCounter();
}

void rightPanelManager::updateDotCounter() {
    if (Text* t = dotCounter.get()) t->text = twoDigits(dotSet.size()) + "/" + twoDigits(static_cast<size_t>(dotTotal));
}

void rightPanelManager::savePlayerData() {
    NewPlayerData record;
    record.dotList = dotSet.names();
    SaveFile(runtime().application().persistentDataPath()).save(record, runtime().log());
}

void rightPanelManager::loadPlayerData() {
    dotSet.clear();
    NewPlayerData record;
    SaveFile(runtime().application().persistentDataPath()).load(record);
    for (const std::string& name : record.dotList) dotSet.add(name);
}

}  // namespace sanctuary
