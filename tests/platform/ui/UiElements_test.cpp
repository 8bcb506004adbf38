/*
 * Loads one scene text containing the UI controls and checks that plain values, references by path
 * and the scroll position arrive in the components. It then writes the running scene as a dump and
 * looks for some of the same names there. No step is taken, so what is checked must already be in
 * place when loading returns.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/runner/SceneDump.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/OnScreenJoystick.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchPad.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

// Every UI component loads from a scene file with its fields and references.
TEST(UiElements, SceneFilesBuildEveryControl) {
    World w;
    setScreen(w);
    // Several paths point forward: the Email field names its Text, and the List its Content,
    // before those children appear in the text. References can therefore be resolved only once the
    // entities they name exist.
    const char* scene = R"({"entities": [
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"scaleMode": 1,
          "referenceResolution": [500, 250], "matchWidthOrHeight": 0, "sortingOrder": 2}}], "children": [
        {"name": "Email", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "InputField", "fields": {"text": "x@y.z", "textComponent": "Canvas/Email/Text",
                                            "contentType": 0, "characterLimit": 40}}],
         "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "List", "components": [{"type": "RectTransform"}, {"type": "RectMask"},
          {"type": "ScrollView", "fields": {"content": "Canvas/List/Content", "scrollSensitivity": 5,
                                            "verticalNormalizedPosition": 0.5}}],
         "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
        {"name": "Group", "components": [{"type": "ToggleGroup", "fields": {"allowSwitchOff": true}}]},
        {"name": "Stick", "components": [{"type": "RectTransform"},
          {"type": "OnScreenJoystick", "fields": {"movementRange": 80, "handle": "Canvas/Stick/Knob"}}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]}]},
        {"name": "Pad", "components": [{"type": "RectTransform"}, {"type": "TouchPad", "fields": {"movementRange": 30}}]},
        {"name": "Switch", "components": [{"type": "RectTransform"},
          {"type": "Toggle", "fields": {"group": "Canvas/Group"}}]}]}]})";
    // Stops here on failure, since the lookups below are dereferenced without a check.
    ASSERT_NE(w.engine().scenes().loadSceneText(scene, "ui", -1), nullptr);
    // A scene that loads may still have logged trouble, so warnings and errors must both be
    // absent; the logged texts are printed if not.
    EXPECT_EQ(w.log().count(LogLevel::Warning) + w.log().count(LogLevel::Error), 0)
        << testing::PrintToString(w.log().texts());

    auto* canvas = w.engine().find("Canvas")->getComponent<Canvas>();
    // The screen is 1000 pixels wide and the reference 500, and match 0 uses the width alone: 1000
    // / 500 = 2.
    EXPECT_FLOAT_EQ(canvas->scale(), 2);
    auto* email = w.engine().find("Email")->getComponent<InputField>();
    // The loaded text has already been passed on to the child, unmasked for content type 0.
    EXPECT_EQ(email->textComponent->text, "x@y.z");
    EXPECT_EQ(email->characterLimit, 40);
    auto* list = w.engine().find("List")->getComponent<ScrollView>();
    // List and Content both keep the default size, so there is nothing to scroll, yet the loaded
    // position is still reported.
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0.5f);
    EXPECT_TRUE(list->content);
    auto* stick = w.engine().find("Stick")->getComponent<OnScreenJoystick>();
    EXPECT_FLOAT_EQ(stick->movementRange, 80);
    EXPECT_TRUE(stick->handle);
    EXPECT_FLOAT_EQ(w.engine().find("Pad")->getComponent<TouchPad>()->movementRange, 30);

    // The dump writes the controls' fields under their type names.
    const std::string dump = SceneDump::write(w.engine());
    // The quotes are part of each search, so a longer name that merely contains one of these does
    // not match.
    for (const char* key : {"\"OnScreenJoystick\"", "\"TouchPad\"", "\"verticalNormalizedPosition\"", "\"sortingOrder\""})
        EXPECT_NE(dump.find(key), std::string::npos) << key;
}
