#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <epoxy/gl.h>

#include "platform/core/Runtime.h"
#include "platform/render/GlContext.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdHolder.h"
#include "platform/services/AdRequest.h"
#include "platform/services/AdScreen.h"
#include "platform/services/AdsProvider.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRenderer.h"
#include "support/World.h"
#include "UiFixture.h"

using namespace sanctuary;
using namespace sanctuary::test;

namespace {

std::vector<UiQuad> quadsOf(const UiDrawList& list, const void* owner) {
    std::vector<UiQuad> out;
    for (const UiQuad& q : list.quads())
        if (q.owner == owner) out.push_back(q);
    return out;
}

// The owners of the list's quads in drawing order, each run of one owner once.
std::vector<const void*> drawOrder(const UiDrawList& list) {
    std::vector<const void*> out;
    for (const UiQuad& q : list.quads())
        if (out.empty() || out.back() != q.owner) out.push_back(q.owner);
    return out;
}

Rect bounds(const std::vector<UiQuad>& quads) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiQuad& q : quads) {
        x0 = std::min(x0, q.rect.x);
        y0 = std::min(y0, q.rect.y);
        x1 = std::max(x1, q.rect.xMax());
        y1 = std::max(y1, q.rect.yMax());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Text& label(World& w, const std::string& name, Entity& parent, Rect r, std::string text, int size = 20) {
    Text& t = box(w, name, parent, r, false).addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    return t;
}

}  // namespace

// Canvases draw by ascending sorting order; inside one, parents before children
// and earlier siblings first. A nested canvas that overrides sorting draws with
// its own order. Hidden things (inactive, disabled graphic, disabled canvas) draw nothing.
TEST(UiRenderer, DrawsCanvasesBySortingOrderTreesParentFirst) {
    World w;
    setScreen(w);
    Canvas& front = makeCanvas(w, "Front", 2);
    Canvas& back = makeCanvas(w, "Back", 0);
    Image& panel = *box(w, "Panel", back.entity(), {10, 10, 300, 300}).getComponent<Image>();
    Image& first = *box(w, "First", panel.entity(), {20, 20, 50, 50}).getComponent<Image>();
    Image& second = *box(w, "Second", panel.entity(), {40, 40, 50, 50}).getComponent<Image>();
    Image& cover = *box(w, "Cover", front.entity(), {0, 0, 1000, 500}).getComponent<Image>();
    Entity& popupRoot = box(w, "Popup", panel.entity(), {0, 0, 100, 100}, false);
    Canvas& popup = popupRoot.addComponent<Canvas>();
    popup.overrideSorting = true;
    popup.sortingOrder = 5;
    Image& popupImage = *box(w, "PopupImage", popupRoot, {0, 0, 10, 10}).getComponent<Image>();
    box(w, "Inactive", panel.entity(), {0, 0, 10, 10}).setActive(false);
    box(w, "Disabled", panel.entity(), {0, 0, 10, 10}).getComponent<Image>()->setEnabled(false);
    Canvas& off = makeCanvas(w, "Off", 9);
    box(w, "OffImage", off.entity(), {0, 0, 10, 10});
    off.setEnabled(false);
    w.step();

    UiRenderer renderer(w.engine());
    const UiDrawList& list = renderer.build(1000, 500);
    const std::vector<const void*> expected{&panel, &first, &second, &cover, &popupImage};
    EXPECT_EQ(drawOrder(list), expected);

    // A plain image is one white quad of its rectangle, in screen pixels.
    ASSERT_EQ(quadsOf(list, &first).size(), 1u);
    EXPECT_EQ(quadsOf(list, &first)[0].rect, Rect(30, 30, 50, 50));
    EXPECT_EQ(quadsOf(list, &first)[0].texture, 0);
}

// Canvases lay out on the screen size input reports (where pointers land); a
// drawable of twice that size (a high-density window) gets the picture doubled.
TEST(UiRenderer, ATargetOfAnotherSizeGetsTheSamePictureScaled) {
    World w;
    setScreen(w, 1000, 500);
    Canvas& canvas = makeCanvas(w);
    Image& panel = *box(w, "Panel", canvas.entity(), {10, 20, 100, 50}).getComponent<Image>();
    w.step();
    UiRenderer renderer(w.engine());
    EXPECT_EQ(quadsOf(renderer.build(1000, 500), &panel)[0].rect, Rect(10, 20, 100, 50));
    EXPECT_EQ(quadsOf(renderer.build(2000, 1000), &panel)[0].rect, Rect(20, 40, 200, 100));
}

// An image is drawn in its colour and alpha, scaled with the canvas; a sprite
// samples its picture; fully transparent images draw nothing.
TEST(UiRenderer, ImagesKeepTheirColourAlphaAndSprite) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    canvas.scaleFactor = 2;
    Image& tinted = *box(w, "Tinted", canvas.entity(), {10, 10, 100, 50}).getComponent<Image>();
    tinted.color = Color(1, 0, 0, 0.5f);
    Image& clear = *box(w, "Clear", canvas.entity(), {10, 10, 100, 50}).getComponent<Image>();
    clear.color = Color::clear();
    Image& badge = *box(w, "Badge", canvas.entity(), {200, 10, 64, 64}).getComponent<Image>();
    badge.sprite = Asset<Sprite>("sprites/badge.png",
                                 std::make_shared<const Sprite>(Sprite{"badge", 64, 64, "assets/sprites/badge.png"}));
    w.step();

    UiRenderer renderer(w.engine());
    const UiDrawList& list = renderer.build(1000, 500);
    ASSERT_EQ(quadsOf(list, &tinted).size(), 1u);
    EXPECT_EQ(quadsOf(list, &tinted)[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(quadsOf(list, &tinted)[0].rect, Rect(20, 20, 200, 100));
    EXPECT_TRUE(quadsOf(list, &clear).empty());
    ASSERT_EQ(quadsOf(list, &badge).size(), 1u);
    const UiQuad& q = quadsOf(list, &badge)[0];
    const UiTextureSource& source = list.textures()[static_cast<size_t>(q.texture)];
    EXPECT_EQ(source.kind, UiTextureSource::Kind::Picture);
    EXPECT_EQ(source.file, "assets/sprites/badge.png");
    EXPECT_EQ(q.u0, 0);
    EXPECT_EQ(q.v1, 1);
}

// A sliced sprite is nine quads: the corners keep the border's size in canvas
// units, the middle stretches; a rectangle too small for the borders shrinks
// them alike and leaves no middle. Texture coordinates of the cuts sit at the
// border in the picture.
TEST(UiRenderer, SlicedSpritesKeepTheirCorners) {
    struct Case {
        const char* what;
        Rect rect;
        float left, right, bottom, top;  // screen pixels of the edges
        size_t quads;
    };
    // Border in sprite pixels: left 10, bottom 6, right 20, top 4 of a 64 x 32 picture.
    const Case cases[] = {
        {"roomy", {100, 100, 300, 200}, 10, 20, 6, 4, 9},
        {"narrow and low", {100, 100, 15, 5}, 5, 10, 3, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        setScreen(w);
        Canvas& canvas = makeCanvas(w);
        Image& frame = *box(w, "Frame", canvas.entity(), c.rect).getComponent<Image>();
        Sprite sprite{"frame", 64, 32, "frame.png"};
        sprite.border = {10, 6, 20, 4};
        frame.sprite = Asset<Sprite>("sprites/frame.png", std::make_shared<const Sprite>(sprite));
        w.step();

        UiRenderer renderer(w.engine());
        const std::vector<UiQuad> quads = quadsOf(renderer.build(1000, 500), &frame);
        ASSERT_EQ(quads.size(), c.quads);
        EXPECT_EQ(bounds(quads), c.rect);
        // Rows from the top, columns from the left.
        const UiQuad& topLeft = quads.front();
        const UiQuad& bottomRight = quads.back();
        EXPECT_NEAR(topLeft.rect.width, c.left, 1e-4);
        EXPECT_NEAR(topLeft.rect.height, c.top, 1e-4);
        EXPECT_NEAR(bottomRight.rect.width, c.right, 1e-4);
        EXPECT_NEAR(bottomRight.rect.height, c.bottom, 1e-4);
        EXPECT_NEAR(topLeft.u1, 10.0f / 64, 1e-5);
        EXPECT_NEAR(topLeft.v1, 4.0f / 32, 1e-5);
        EXPECT_NEAR(bottomRight.u0, 1 - 20.0f / 64, 1e-5);
        EXPECT_NEAR(bottomRight.v0, 1 - 6.0f / 32, 1e-5);
        if (c.quads < 9) continue;
        const UiQuad& middle = quads[4];
        EXPECT_NEAR(middle.u0, 10.0f / 64, 1e-5);
        EXPECT_NEAR(middle.u1, 1 - 20.0f / 64, 1e-5);
        EXPECT_NEAR(middle.v0, 4.0f / 32, 1e-5);
        EXPECT_NEAR(middle.v1, 1 - 6.0f / 32, 1e-5);
    }
}

// A rectangle mask (a scroll view's viewport) cuts what lies below it,
// images and text alike, and nested masks cut to their overlap.
TEST(UiRenderer, MasksClipTheirSubtrees) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Entity& viewport = box(w, "Viewport", canvas.entity(), {100, 100, 200, 100}, false);
    viewport.addComponent<RectMask>();
    Image& content = *box(w, "Content", viewport, {-50, -300, 300, 600}).getComponent<Image>();
    Text& line = label(w, "Line", viewport, {0, 0, 600, 100}, "Holy Place Holy Place Holy Place", 30);
    line.wrap = false;
    Entity& inner = box(w, "Inner", viewport, {150, 50, 100, 100}, false);
    inner.addComponent<RectMask>();
    Image& corner = *box(w, "Corner", inner, {0, 0, 100, 100}).getComponent<Image>();
    w.step();

    UiRenderer renderer(w.engine());
    ASSERT_NE(renderer.font(), nullptr);
    const UiDrawList& list = renderer.build(1000, 500);
    ASSERT_EQ(quadsOf(list, &content).size(), 1u);
    EXPECT_EQ(quadsOf(list, &content)[0].rect, Rect(100, 100, 200, 100));
    const std::vector<UiQuad> glyphs = quadsOf(list, &line);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_LE(bounds(glyphs).xMax(), 300);
    ASSERT_EQ(quadsOf(list, &corner).size(), 1u);
    EXPECT_EQ(quadsOf(list, &corner)[0].rect, Rect(250, 150, 50, 50));
}

// Controls tint their graphic by state: normal, highlighted under the mouse,
// pressed while held, disabled while not interactable.
TEST(UiRenderer, ButtonsShowTheirState) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    int clicks = 0;
    Button& button = countingButton(w, "Go", canvas.entity(), {100, 100, 200, 80}, clicks);
    Image& image = *button.entity().getComponent<Image>();
    image.color = Color(0.5f, 1, 1, 1);
    button.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button.highlightedColor = Color(0.9f, 0.9f, 0.9f, 1);
    button.disabledColor = Color(1, 1, 1, 0.25f);
    w.input().rawMouseMove({900, 450});
    w.step();
    UiRenderer renderer(w.engine());
    auto colour = [&] {
        const std::vector<UiQuad> quads = quadsOf(renderer.build(1000, 500), &image);
        return quads.empty() ? Color::clear() : quads[0].color;
    };

    EXPECT_EQ(colour(), Color(0.5f, 1, 1, 1));
    w.input().rawMouseMove({150, 150});
    w.step();
    EXPECT_EQ(colour(), Color(0.45f, 0.9f, 0.9f, 1));
    w.touchDown(1, {150, 150});
    w.step();
    EXPECT_EQ(colour(), Color(0.25f, 0.5f, 0.5f, 1));
    w.touchUp(1);
    w.step();
    EXPECT_EQ(clicks, 1);
    w.input().rawMouseMove({900, 450});
    button.interactable = false;
    w.step();
    EXPECT_EQ(colour(), Color(0.5f, 1, 1, 0.25f));
}

// The state colours and the graphic they tint come from the scene file; a
// control tints only its target, not the other graphics on its object.
TEST(UiRenderer, StateColoursAndTargetGraphicFromASceneFile) {
    World w;
    setScreen(w);
    const char* scene = R"({"entities": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"interactable": false, "targetGraphic": "Canvas/Go/Icon",
                                        "disabledColor": [1, 0, 0, 0.5]}}],
         "children": [{"name": "Icon", "components": [{"type": "RectTransform"},
                                                     {"type": "Image", "fields": {"color": [1, 1, 0, 1]}}]}]}]}]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(scene, "states", -1), nullptr);
    w.step();
    const Image& go = *w.engine().find("Go")->getComponent<Image>();
    const Image& icon = *w.engine().find("Icon")->getComponent<Image>();
    UiRenderer renderer(w.engine());
    const UiDrawList& list = renderer.build(1000, 500);
    ASSERT_EQ(quadsOf(list, &icon).size(), 1u);
    EXPECT_EQ(quadsOf(list, &icon)[0].color, Color(1, 0, 0, 0.5f));
    ASSERT_EQ(quadsOf(list, &go).size(), 1u);
    EXPECT_EQ(quadsOf(list, &go)[0].color, Color::white());
}

// A toggle's check mark shows while it is on.
TEST(UiRenderer, TogglesShowTheirMarkWhileOn) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Entity& root = box(w, "Sound", canvas.entity(), {100, 100, 40, 40});
    Image& mark = *box(w, "Mark", root, {5, 5, 30, 30}).getComponent<Image>();
    Toggle& toggle = root.addComponent<Toggle>();
    toggle.graphic = Ref<Graphic>(mark);
    w.step();
    UiRenderer renderer(w.engine());
    EXPECT_EQ(quadsOf(renderer.build(1000, 500), &mark).size(), 1u);
    tap(w, 1, {120, 120});
    EXPECT_FALSE(toggle.isOn);
    EXPECT_TRUE(quadsOf(renderer.build(1000, 500), &mark).empty());
}

// An input field shows its text through its text component, a password as one
// '*' per character (never its letters); while focused a caret stands after the
// text and blinks once a second.
TEST(UiRenderer, InputFieldsMaskPasswordsAndShowACaretWhileFocused) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Entity& root = box(w, "Password", canvas.entity(), {100, 100, 400, 40});
    Text& shown = label(w, "Text", root, {5, 0, 390, 40}, "", 20);
    InputField& field = root.addComponent<InputField>();
    field.textComponent = Ref<Text>(shown);
    field.contentType = InputField::ContentType::Password;
    w.step();
    field.setText("s3cr\xC3\xA9t");
    w.step();

    UiRenderer renderer(w.engine());
    ASSERT_NE(renderer.font(), nullptr);
    const std::vector<UiQuad> stars = quadsOf(renderer.build(1000, 500), &shown);
    ASSERT_EQ(stars.size(), 6u);
    // Every quad samples the same glyph cell: the star.
    for (const UiQuad& q : stars) {
        EXPECT_EQ(q.texture, 1);
        EXPECT_EQ(q.u0, stars[0].u0);
        EXPECT_EQ(q.v0, stars[0].v0);
    }

    field.activateInputField();
    ASSERT_TRUE(field.isFocused());
    // The caret is one more quad of the plain colour, right of the last star.
    auto caret = [&]() -> std::vector<UiQuad> {
        std::vector<UiQuad> plain;
        for (const UiQuad& q : quadsOf(renderer.build(1000, 500), &shown))
            if (q.texture == 0) plain.push_back(q);
        return plain;
    };
    const double start = w.engine().time().realtimeSinceStartup();
    const double phase = start - std::floor(start);
    // Step into the first half of a second, where the caret shows.
    if (phase >= 0.5) w.stepSeconds(1.0 - phase + 0.05);
    ASSERT_EQ(caret().size(), 1u);
    EXPECT_GE(caret()[0].rect.x, bounds(stars).xMax());
    EXPECT_GT(caret()[0].rect.height, 15);
    w.stepSeconds(0.5);
    EXPECT_TRUE(caret().empty());
    w.stepSeconds(0.5);
    EXPECT_EQ(caret().size(), 1u);
    field.deactivateInputField();
    EXPECT_TRUE(caret().empty());
}

// A field's text is one line: longer than the field it scrolls so that its end
// and the caret stay in view, and nothing of it is drawn outside the field.
TEST(UiRenderer, LongFieldTextsStayOnOneLineAndShowTheirEnd) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Entity& root = box(w, "Email", canvas.entity(), {100, 100, 200, 40});
    Text& shown = label(w, "Text", root, {0, 0, 200, 40}, "", 20);
    InputField& field = root.addComponent<InputField>();
    field.textComponent = Ref<Text>(shown);
    w.step();
    field.setText("a.very.long.address@sanctuary.example.org");
    field.activateInputField();
    w.step();

    UiRenderer renderer(w.engine());
    const std::vector<UiQuad> quads = quadsOf(renderer.build(1000, 500), &shown);
    ASSERT_FALSE(quads.empty());
    const Rect drawn = bounds(quads);
    EXPECT_GE(drawn.x, 100);
    EXPECT_LE(drawn.xMax(), 300);
    EXPECT_GE(drawn.y, 100);
    EXPECT_LE(drawn.yMax(), 140);
    // The end is in view: the right-most quad (the caret, or the last letter) reaches the field's right edge.
    EXPECT_GT(drawn.xMax(), 290);
    // One line: every letter's bottom lies within a descender of the others.
    float lowest = 1e9f, highest = -1e9f;
    for (const UiQuad& q : quads) {
        lowest = std::min(lowest, q.rect.y);
        highest = std::max(highest, q.rect.y);
    }
    EXPECT_LT(highest - lowest, 10);

    // A short text stays where its alignment puts it.
    field.setText("ab");
    w.step();
    EXPECT_NEAR(bounds(quadsOf(renderer.build(1000, 500), &shown)).x, 100, 3);
}

// Text from a scene file: alignment, wrap and best fit are fields; the glyphs
// land inside the text's rectangle in its colour.
TEST(UiRenderer, TextFromASceneDrawsInsideItsRectangle) {
    World w;
    setScreen(w);
    const char* scene = R"({"entities": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                               "anchoredPosition": [100, 100], "sizeDelta": [300, 120]}},
          {"type": "Text", "fields": {"text": "Ark of the Covenant", "fontSize": 20, "alignment": 4,
                                      "color": [0, 0, 1, 1], "bestFit": true, "minSize": 10, "maxSize": 90}}]}]}]})";
    ASSERT_NE(w.engine().scenes().loadSceneText(scene, "text", -1), nullptr);
    w.step();
    Text& title = *w.engine().find("Title")->getComponent<Text>();
    EXPECT_EQ(title.alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(title.bestFit);

    UiRenderer renderer(w.engine());
    const std::vector<UiQuad> glyphs = quadsOf(renderer.build(1000, 500), &title);
    ASSERT_EQ(glyphs.size(), 16u);
    const Rect ink = bounds(glyphs);
    EXPECT_GE(ink.x, 100);
    EXPECT_LE(ink.xMax(), 400);
    EXPECT_GE(ink.y, 100);
    EXPECT_LE(ink.yMax(), 220);
    // Best fit grew the text well past its font size of 20 (capitals about 15
    // pixels high), centred in the box.
    const float tallest = std::max_element(glyphs.begin(), glyphs.end(), [](const UiQuad& a, const UiQuad& b) {
                              return a.rect.height < b.rect.height;
                          })->rect.height;
    EXPECT_GT(tallest, 30);
    EXPECT_NEAR(ink.center().x, 250, 6);
    EXPECT_NEAR(ink.center().y, 160, 8);
    for (const UiQuad& q : glyphs) EXPECT_EQ(q.color, Color(0, 0, 1, 1));
}

// Every change to a text shows in the next frame's drawing: its string, size,
// alignment, rectangle and colour (layouts are kept between frames only while
// nothing they depend on changed).
TEST(UiRenderer, TextChangesShowInTheNextBuild) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Text& text = label(w, "Counter", canvas.entity(), {100, 100, 300, 100}, "01/40", 20);
    RectTransform& rect = *text.entity().getComponent<RectTransform>();
    w.step();
    UiRenderer renderer(w.engine());
    auto drawn = [&] { return quadsOf(renderer.build(1000, 500), &text); };
    const std::vector<UiQuad> before = drawn();
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(drawn().size(), 5u);  // unchanged: the same again

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<void(const std::vector<UiQuad>&, const std::vector<UiQuad>&)> check;
    };
    const Step steps[] = {
        {"string", [&] { text.text = "02/40!"; },
         [](const auto& was, const auto& now) { EXPECT_EQ(now.size(), was.size() + 1); }},
        {"size", [&] { text.fontSize = 40; },
         [](const auto& was, const auto& now) { EXPECT_GT(bounds(now).height, 1.5f * bounds(was).height); }},
        {"alignment", [&] { text.alignment = TextAnchor::UpperRight; },
         [](const auto& was, const auto& now) { EXPECT_GT(bounds(now).x, bounds(was).x + 50); }},
        {"rectangle", [&] { rect.anchoredPosition = {150, 100}; },
         [](const auto& was, const auto& now) { EXPECT_NEAR(bounds(now).x, bounds(was).x + 50, 0.5); }},
        {"colour", [&] { text.color = Color(1, 0, 0, 1); },
         [](const auto&, const auto& now) { EXPECT_EQ(now[0].color, Color(1, 0, 0, 1)); }},
    };
    std::vector<UiQuad> last = before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<UiQuad> now = drawn();
        step.check(last, now);
        last = now;
    }
}

// A raw image samples its runtime texture (a video's target).
TEST(UiRenderer, RawImagesSampleTheirRuntimeTexture) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    RawImage& video = box(w, "Video", canvas.entity(), {0, 0, 320, 180}, false).addComponent<RawImage>();
    auto texture = std::make_shared<Texture>(Texture{"intro", 320, 180});
    video.texture = texture;
    w.step();
    UiRenderer renderer(w.engine());
    const UiDrawList& list = renderer.build(1000, 500);
    ASSERT_EQ(quadsOf(list, &video).size(), 1u);
    const UiTextureSource& source = list.textures()[static_cast<size_t>(quadsOf(list, &video)[0].texture)];
    EXPECT_EQ(source.kind, UiTextureSource::Kind::Runtime);
    EXPECT_EQ(source.runtime, texture.get());
}

namespace {

// Holds ads the way the app's ad component does.
class AdKeeper : public Behaviour, public AdHolder {
    SANCTUARY_COMPONENT(AdKeeper)
public:
    std::vector<std::shared_ptr<LoadableAd>> ads;
    std::vector<std::shared_ptr<LoadableAd>> heldAds() const override { return ads; }
    void onEnable() override { runtime().service<AdScreen>().add(*this); }
    void onDisable() override { runtime().service<AdScreen>().remove(*this); }
};

class UiRendererAds : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("sanctuary-uirenderer-ads-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "banner.json") << R"({"format": "banner", "width": 320, "height": 50,
            "headline": "Walk the sanctuary", "body": "", "backgroundColor": "1E1E2A", "textColor": "FFFFFF"})";
        std::ofstream(folder_ / "full.json") << R"({"format": "interstitial", "width": 1080, "height": 1920,
            "headline": "Four zones", "body": "One site", "backgroundColor": "000000", "textColor": "FFFFFF"})";
        provider_ = AdsProvider::create(folder_.string());
    }
    void TearDown() override {
        provider_->shutdown();
        std::filesystem::remove_all(folder_);
    }

    // Loads `ad`, waiting for its load event.
    template <class Ad>
    void load(Ad& ad, const AdRequest& request) {
        std::promise<void> loaded;
        auto token = ad.OnAdLoaded.subscribe([&](Ad&, const AdEventArgs&) { loaded.set_value(); });
        ad.loadAd(request);
        ASSERT_EQ(loaded.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        ad.OnAdLoaded.unsubscribe(token);
    }

    std::filesystem::path folder_;
    std::shared_ptr<AdsProvider> provider_;
};

}  // namespace

// The banner sits at the bottom centre at its size in density-independent
// pixels, on the request's background colour, with its headline; a showing
// interstitial covers the whole screen over everything, with a close mark whose
// tap dismisses it.
TEST_F(UiRendererAds, BannersAndInterstitialsDrawTheirCreatives) {
    World w;
    setScreen(w, 1000, 500);
    w.input().screen().dpi = 320;
    Canvas& canvas = makeCanvas(w);
    Image& scene = *box(w, "Scenery", canvas.entity(), {0, 0, 1000, 500}).getComponent<Image>();
    AdKeeper& keeper = w.entity("Ads").addComponent<AdKeeper>();
    auto banner = BannerView::create(provider_, "banner", AdSize::banner(), AdPosition::Bottom);
    load(*banner, AdRequest::Builder().addExtra("color_bg", "9B30FF").build());
    auto full = InterstitialAd::create(provider_, "full");
    load(*full, AdRequest::Builder().build());
    keeper.ads = {banner, full};
    w.step();

    UiRenderer renderer(w.engine());
    {
        const UiDrawList& list = renderer.build(1000, 500);
        const std::vector<UiQuad> quads = quadsOf(list, banner.get());
        ASSERT_GT(quads.size(), 1u);
        EXPECT_EQ(quads[0].rect, Rect(180, 0, 640, 100));
        EXPECT_NEAR(quads[0].color.r, 0x9B / 255.0f, 1e-5);
        EXPECT_NEAR(quads[0].color.b, 1.0f, 1e-5);
        // The headline lies on the banner.
        const Rect text = bounds({quads.begin() + 1, quads.end()});
        EXPECT_GE(text.x, 180);
        EXPECT_LE(text.yMax(), 100);
        EXPECT_TRUE(quadsOf(list, full.get()).empty());
        EXPECT_EQ(drawOrder(list).front(), &scene);
    }

    ASSERT_TRUE(full->show());
    {
        const UiDrawList& list = renderer.build(1000, 500);
        const std::vector<UiQuad> quads = quadsOf(list, full.get());
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(quads[0].rect, Rect(0, 0, 1000, 500));
        EXPECT_EQ(list.quads().back().owner, full.get());
    }

    // A tap beside the close mark leaves it; a tap on it closes the ad.
    const Rect close = UiRenderer::interstitialCloseRect(1000, 500);
    w.touchDown(3, {500, 250});
    w.step();
    w.touchUp(3);
    w.step();
    EXPECT_FALSE(renderer.closeTappedInterstitials());
    EXPECT_TRUE(full->isShowing());
    w.touchDown(3, close.center());
    w.step();
    w.touchUp(3);
    w.step();
    EXPECT_TRUE(renderer.closeTappedInterstitials());
    EXPECT_FALSE(full->isShowing());
    EXPECT_TRUE(quadsOf(renderer.build(1000, 500), full.get()).empty());

    // Ads of a component that is switched off are not on the screen.
    EXPECT_FALSE(quadsOf(renderer.build(1000, 500), banner.get()).empty());
    keeper.setEnabled(false);
    EXPECT_TRUE(quadsOf(renderer.build(1000, 500), banner.get()).empty());
}

// Without a readable font, text is skipped with one error and everything else
// still draws. A font setting that names no file falls back to the system's font.
TEST(UiRenderer, WithoutAFontTextIsSkippedAndTheRestDrawn) {
    World w;
    setScreen(w);
    Canvas& canvas = makeCanvas(w);
    Image& panel = *box(w, "Panel", canvas.entity(), {0, 0, 100, 100}).getComponent<Image>();
    Text& title = label(w, "Title", canvas.entity(), {0, 0, 100, 100}, "Veil");
    w.step();

    UiRenderer fontless(w.engine(), "no/such/font.ttf");
    EXPECT_EQ(fontless.font(), nullptr);
    EXPECT_EQ(w.log().count(LogLevel::Error), 1);
    EXPECT_TRUE(quadsOf(fontless.build(1000, 500), &title).empty());
    EXPECT_EQ(quadsOf(fontless.build(1000, 500), &panel).size(), 1u);

    EXPECT_EQ(UiRenderer::findFont("no/such/font.ttf", "no/such/assets"), UiRenderer::findFont("", ""));
    UiRenderer found(w.engine());
    EXPECT_NE(found.font(), nullptr);
    EXPECT_FALSE(quadsOf(found.build(1000, 500), &title).empty());
}

// On a real (off-screen) context the frame shows the interface: a panel in its
// colour and white text on it, lit only inside the text's rectangle.
TEST(UiRenderer, DrawPaintsThePanelAndItsText) {
    std::string error;
    auto context = GlContext::createOffscreen(320, 160, &error);
    ASSERT_TRUE(context) << error;
    World w;
    setScreen(w, 320, 160);
    Canvas& canvas = makeCanvas(w);
    Image& panel = *box(w, "Panel", canvas.entity(), {20, 20, 200, 100}).getComponent<Image>();
    panel.color = Color(0, 0, 0.5f, 1);
    Text& title = label(w, "Title", panel.entity(), {10, 10, 180, 80}, "Altar of Incense", 24);
    title.alignment = TextAnchor::MiddleCenter;
    w.step();

    context->bindDrawTarget();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UiRenderer renderer(w.engine());
    renderer.draw(320, 160);
    const PixelImage image = context->readPixels();
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(159 - y) * 320 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    };
    // Panel colour in its corner, background outside.
    EXPECT_EQ(at(22, 22), (std::array<int, 3>{0, 0, 128}));
    EXPECT_EQ(at(300, 150), (std::array<int, 3>{0, 0, 0}));
    // Text pixels (bright red channel) lie only inside the text's rectangle.
    int lit = 0, strayed = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x) {
            if (at(x, y)[0] < 128) continue;
            const bool inside = x >= 30 && x < 210 && y >= 30 && y < 110;
            (inside ? lit : strayed)++;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(strayed, 0);
    renderer.releaseGl();
}

// A showing interstitial lies over everything for input too: a tap on its close
// mark closes it without clicking the button drawn beneath, touches count as
// over the interface (so the camera ignores them), and once it is closed the
// button takes taps again.
TEST_F(UiRendererAds, AShowingInterstitialKeepsTapsFromWhatLiesBeneath) {
    World w;
    setScreen(w, 1000, 500);
    Canvas& canvas = makeCanvas(w);
    const Rect close = UiRenderer::interstitialCloseRect(1000, 500);
    int clicks = 0;
    countingButton(w, "Board", canvas.entity(), {close.x - 20, close.y - 20, close.width + 40, close.height + 40}, clicks);
    AdKeeper& keeper = w.entity("Ads").addComponent<AdKeeper>();
    auto full = InterstitialAd::create(provider_, "full");
    load(*full, AdRequest::Builder().build());
    keeper.ads = {full};
    w.step();
    UiRenderer renderer(w.engine());
    EventSystem& events = w.engine().eventSystem();
    EXPECT_FALSE(events.isPointOverUI({100, 100}));

    ASSERT_TRUE(full->show());
    EXPECT_TRUE(events.coveredByAd());
    EXPECT_TRUE(events.isPointOverUI({100, 100}));
    w.touchDown(1, close.center());
    w.step();
    w.touchUp(1);
    w.step();
    EXPECT_TRUE(renderer.closeTappedInterstitials());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(events.coveredByAd());

    tap(w, 1, close.center());
    EXPECT_EQ(clicks, 1);
}
