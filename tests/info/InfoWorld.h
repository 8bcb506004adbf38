#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/AdInitializer.h"
#include "info/InfoPoint.h"
#include "info/infoController.h"
#include "info/infoSelect.h"
#include "info/rightPanelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelTween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/World.h"

namespace sanctuary::test {

// A data folder shared by several worlds (runs), removed at the end.
struct SharedDataDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("sanctuary-info-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SharedDataDir() { std::filesystem::remove_all(path); }
    ~SharedDataDir() { std::filesystem::remove_all(path); }
};

inline EngineOptions withData(const std::filesystem::path& dir) {
    EngineOptions o;
    if (!dir.empty()) o.dataDirectory = dir.string();
    return o;
}

// The info dots' world in code: a 1000 x 500 screen, the camera "MainCamera" at
// the origin looking along +z with an infoSelect, the right panel with its
// tweens, texts and narrator, "infoDotsParent" with four zone parents, and the
// "AdInitializer". Dots are added with addDot; start() runs the first frame.
class InfoWorld {
public:
    static constexpr Color foundColor{0.3f, 0.8f, 0.4f, 1};
    static constexpr Color notFoundColor{1, 0.85f, 0.3f, 1};

    explicit InfoWorld(const std::filesystem::path& dataDir = {}) : world(0.02f, withData(dataDir)) {
        world.input().screen().width = 1000;
        world.input().screen().height = 500;
        camera = &world.entity("MainCamera");
        camera->addComponent<Camera>();
        selector = &camera->addComponent<infoSelect>();

        Entity& canvas = world.entity("UI");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        auto panelPart = [&](const std::string& name) -> Entity& {
            Entity& e = world.entity(name, &canvas);
            auto& rect = e.addComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
            rect.sizeDelta = {1, 1};
            return e;
        };
        background = &panelPart("Background").addComponent<PanelTween>();
        background->duration = 0;
        infoPanel = &panelPart("InfoPanel").addComponent<PanelTween>();
        infoPanel->duration = 0;
        searchPanel = &panelPart("SearchPanel").addComponent<PanelTween>();
        searchPanel->duration = 0;
        title = &panelPart("Title").addComponent<Text>();
        content = &panelPart("Content").addComponent<Text>();
        dev = &panelPart("Dev").addComponent<Text>();
        counter = &panelPart("Counter").addComponent<Text>();

        Entity& narratorObject = world.entity("Narrator");
        narrator = &narratorObject.addComponent<AudioSource>();

        dotsParent = &world.entity("infoDotsParent");
        for (int z = 0; z < 4; ++z) world.entity("Zone" + std::to_string(z + 1), dotsParent);

        Entity& adObject = world.entity("AdInitializer");
        ads = &adObject.addComponent<AdInitializer>();

        // Last, so that every reference it needs exists when it is created.
        Entity& manager = world.entity("RightPanelManager");
        manager.setActive(false);
        panel = &manager.addComponent<rightPanelManager>();
        panel->backgroundPanelAnim = background;
        panel->infoPanelAnim = infoPanel;
        panel->searchPanelAnim = searchPanel;
        panel->infoTitle = title;
        panel->infoContent = content;
        panel->dev = dev;
        panel->dotCounter = counter;
        panel->narrator = narrator;
        panel->infoDotsParent = dotsParent;
    }

    // A dot object named `name` in `zone` (0..3) at `position`, its first child
    // carrying the controller, the "Respawn" tag and a trigger sphere.
    infoController& addDot(int zone, const std::string& name, Vector3 position, InfoPoint point = {}) {
        Entity& dot = world.entity(name, &dotsParent->child(zone));
        dot.transform().setPosition(position);
        Entity& marker = world.entity("Marker", &dot);
        marker.setTag("Respawn");
        marker.setLayer(8);
        auto& sphere = marker.addComponent<SphereCollider>();
        sphere.setRadius(0.35f);
        sphere.setTrigger(true);
        marker.addComponent<MeshRenderer>().material.color = notFoundColor;
        auto& c = marker.addComponent<infoController>();
        c.selectedMat.color = foundColor;
        c.originalMat.color = notFoundColor;
        if (point.title.empty()) point.title = name;
        c.point = Asset<InfoPoint>("info/" + name + ".json", std::make_shared<InfoPoint>(point));
        return c;
    }

    // Brings the right panel to life (it loads the found-dot list) and runs the first frame.
    void start() {
        panel->entity().setActive(true);
        world.step();
    }

    // Down and up at the screen point of a world position, a frame each.
    void tapAt(Vector3 worldPosition) {
        Vector3 p = camera->getComponent<Camera>()->worldToScreenPoint(worldPosition);
        tapScreen({p.x, p.y});
    }
    void tapScreen(Vector2 at) {
        world.touchDown(0, at);
        world.step();
        world.touchUp(0);
        world.step();
    }

    World world;
    Entity* camera = nullptr;
    infoSelect* selector = nullptr;
    rightPanelManager* panel = nullptr;
    PanelTween* background = nullptr;
    PanelTween* infoPanel = nullptr;
    PanelTween* searchPanel = nullptr;
    Text* title = nullptr;
    Text* content = nullptr;
    Text* dev = nullptr;
    Text* counter = nullptr;
    AudioSource* narrator = nullptr;
    Entity* dotsParent = nullptr;
    AdInitializer* ads = nullptr;
};

}  // namespace sanctuary::test
