// Interface drawing figures, each against a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Entity.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiTextLayout.h"

using namespace sanctuary;

namespace {

// With five panels to a row this gives 20 rows. The last panel ends at x 1900 and y 1056, just
// inside the 1920 x 1080 screen; a 101st would start at y 1060 and run off the bottom.
constexpr int panels = 100;
// Only the scene benchmark holds these objects, so whatever they add to a build shows up against
// the baseline.
constexpr int worldObjects = 3000;

std::string labelText(int i) { return "Info point " + std::to_string(i) + ": the bronze basin stood here"; }
// Column i % 5 and row i / 5 give the corner: panel 7 is in column 2, row 1, so x = 20 + 760 = 780
// and y = 20 + 52 = 72. Both benchmarks take their rectangles from here, which keeps their layouts
// comparable.
Rect panelRect(int i) { return {static_cast<float>(20 + (i % 5) * 380), static_cast<float>(20 + (i / 5) * 52), 360, 48}; }

// A 1920 x 1080 screen with one canvas of `panels` images, each with a wrapped
// label, in a scene that also holds `worldObjects` objects of the 3D world.
struct UiScene {
    std::unique_ptr<Engine> engine;

    UiScene() {
        EngineOptions o;
        o.dataDirectory = (std::filesystem::temp_directory_path() / "sanctuary-bench-ui").string();
        engine = std::make_unique<Engine>(o);
        engine->input().screen().width = 1920;
        engine->input().screen().height = 1080;
        Entity& world = engine->createEntity("World");
        for (int i = 0; i < worldObjects; ++i) engine->createEntity("Stone" + std::to_string(i), &world);
        Entity& canvas = engine->createEntity("Canvas");
        canvas.addComponent<Canvas>();
        for (int i = 0; i < panels; ++i) {
            Entity& panel = engine->createEntity("Panel" + std::to_string(i), &canvas);
            RectTransform& rect = panel.addComponent<RectTransform>();
            // Both anchors sit on one point, so sizeDelta below is the panel's whole size and not
            // a margin.
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
            const Rect r = panelRect(i);
            rect.anchoredPosition = {r.x, r.y};
            rect.sizeDelta = {r.width, r.height};
            panel.addComponent<Image>().color = Color(0.1f, 0.1f, 0.2f, 0.8f);
            Entity& label = engine->createEntity("Label", &panel);
            RectTransform& fill = label.addComponent<RectTransform>();
            // Anchors from 0 to 1 with a zero sizeDelta stretch the label over its panel, the same
            // rectangle the baseline lays its text out in.
            fill.anchorMin = {0, 0};
            fill.anchorMax = {1, 1};
            fill.sizeDelta = {0, 0};
            Text& text = label.addComponent<Text>();
            text.text = labelText(i);
            text.fontSize = 18;
            text.alignment = TextAnchor::MiddleLeft;
        }
        // Runs the new objects' first frame here, outside the timed loop.
        engine->runFrame(0.02f);
    }
};

// --- one frame's interface as quads: the renderer (scene walk, kept layouts)
// against laying out and adding the same texts and panels directly.

void uiBuildOurs(benchmark::State& state) {
    UiScene scene;
    // Made once, outside the loop, so what it keeps from one build serves the next. It refers to
    // the scene's engine, so the scene is declared first and destroyed last.
    UiRenderer renderer(*scene.engine);
    for (auto _ : state) benchmark::DoNotOptimize(renderer.build(1920, 1080).quads().size());
}
BENCHMARK(uiBuildOurs)->Name("uiBuild/ours");

void uiBuildBaseline(benchmark::State& state) {
    std::string error;
    auto font = FontAtlas::open(UiRenderer::findFont("", ""), error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    UiDrawList list;
    // Built ahead so that string formatting is not timed.
    std::vector<std::string> texts;
    for (int i = 0; i < panels; ++i) texts.push_back(labelText(i));
    const Rect screen{0, 0, 1920, 1080};
    for (auto _ : state) {
        // Without this the quads of earlier iterations would pile up.
        list.clear();
        for (int i = 0; i < panels; ++i) {
            const Rect r = panelRect(i);
            list.add({r, 0, 0, 1, 1, Color(0.1f, 0.1f, 0.2f, 0.8f), 0, nullptr}, screen);
            // Size and alignment repeat those of the labels in UiScene; change them together, or
            // the two figures measure different work.
            UiTextStyle style;
            style.pixelSize = 18;
            style.alignment = TextAnchor::MiddleLeft;
            // Laid out afresh for each panel in each iteration; nothing is kept.
            const UiTextLayout laid = UiTextLayout::build(*font, texts[static_cast<size_t>(i)], r, style);
            for (const UiPlacedGlyph& g : laid.glyphs)
                list.add({g.screen, g.atlas.x, g.atlas.y, g.atlas.xMax(), g.atlas.yMax(), Color::white(), 1, nullptr},
                         screen);
        }
        benchmark::DoNotOptimize(list.quads().size());
    }
}
BENCHMARK(uiBuildBaseline)->Name("uiBuild/baseline");

}  // namespace

BENCHMARK_MAIN();
