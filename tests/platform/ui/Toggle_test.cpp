/*
 * Checks that a click flips a toggle, shows or hides its graphic and reports the new value, and
 * that a group keeps its members exclusive. The first test loads the toggle from scene text, whose
 * bound calls reach a probe component through a named operation. The second builds three toggles
 * in code and logs their changes in one shared list, so the order between them can be checked too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/core/Operations.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/core/ComponentRegistry.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

// A scene-side receiver of toggle values, as a settings switch would be.
class SwitchProbe : public Behaviour {
    SANCTUARY_COMPONENT(SwitchProbe)
public:
    std::vector<bool> values;
    void operations(Operations& o) override {
        // The scene text binds to this operation by name, so the string has to match its "method"
        // entries.
        o.addBool("ValueChanged", [this](bool v) { values.push_back(v); });
    }
};

}  // namespace

TEST(Toggle, ClickFlipsAndBoundCallsReceiveTheValueUnlessTheSceneGaveOne) {
    World w;
    // The scene uses this component type, so it must be registered before the text is loaded.
    w.engine().components().add<SwitchProbe>();
    setScreen(w);
    const char* scene = R"({"entities": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Sound", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                               "sizeDelta": [100, 100]}},
          {"type": "Image"},
          {"type": "Toggle", "fields": {"isOn": false, "graphic": "Canvas/Sound/Check", "onValueChanged": [
            {"target": "Listener", "component": "SwitchProbe", "method": "ValueChanged"},
            {"target": "Listener", "component": "SwitchProbe", "method": "ValueChanged", "argument": true}]}}],
         "children": [{"name": "Check", "components": [{"type": "Image"}]}]}]},
      {"name": "Listener", "components": [{"type": "SwitchProbe"}]}]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(scene, "toggles", -1), nullptr);
    auto* toggle = w.engine().find("Sound")->getComponent<Toggle>();
    auto* check = w.engine().find("Check")->getComponent<Image>();
    auto* probe = w.engine().find("Listener")->getComponent<SwitchProbe>();
    // The graphic already follows the loaded isOn of false, before any step or click.
    EXPECT_FALSE(check->enabled());

    // Anchors and pivot at zero put the 100 x 100 toggle in the screen's lower-left corner, so
    // this point is inside it.
    tap(w, 0, {50, 50});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->enabled());
    tap(w, 0, {50, 50});
    EXPECT_FALSE(toggle->isOn);
    // The call without an argument gets the new value; the one with `true` keeps it.
    EXPECT_EQ(probe->values, (std::vector<bool>{true, true, false, true}));

    // Two taps with two bound calls each made four entries; the silent setter adds none.
    toggle->setIsOnWithoutNotify(true);
    EXPECT_EQ(probe->values.size(), 4u);
    toggle->interactable = false;
    tap(w, 0, {50, 50});
    EXPECT_TRUE(toggle->isOn);
}

TEST(Toggle, AGroupKeepsOneOn) {
    World w;
    w.engine().components().add<SwitchProbe>();
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    ToggleGroup& group = canvas.entity().addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i) {
        Toggle& t = box(w, "T" + std::to_string(i), canvas.entity(), {i * 100.0f, 0, 100, 100}).addComponent<Toggle>();
        t.isOn = i == 0;
        t.group = &group;
        t.onValueChanged.addListener([&changes, i](bool v) { changes.push_back({i, v}); });
        toggles.push_back(&t);
    }
    // Toggles given their group by code join it before their first frame.
    w.step();
    // Membership comes from the group pointer set above, not from a list filled by the test.
    EXPECT_EQ(group.toggles().size(), 3u);

    // x 150 falls in the second toggle, which covers 100 to 200.
    tap(w, 0, {150, 50});
    EXPECT_EQ(group.activeToggle(), toggles[1]);
    EXPECT_FALSE(toggles[0]->isOn);
    // The one switched off is told first, then the one switched on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    // Clicking the one that is on leaves it on, unless the group allows none.
    tap(w, 0, {150, 50});
    EXPECT_TRUE(toggles[1]->isOn);
    group.allowSwitchOff = true;
    // The same click that was ignored above now switches the toggle off, leaving the group with no
    // active member and a null result.
    tap(w, 0, {150, 50});
    EXPECT_EQ(group.activeToggle(), nullptr);
}
