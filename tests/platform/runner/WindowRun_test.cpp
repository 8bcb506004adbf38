#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/render/GlTexture.h"
#include "support/VirtualDisplay.h"

namespace sanctuary {
namespace {

namespace fs = std::filesystem;

// Runs the built app against the repository's assets and reads back its screenshot.
class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("window_run_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The app's screenshot after `arguments`; fails the test when it cannot be had.
    DecodedImage shot(const std::string& display, std::vector<std::string> arguments, const std::string& name) {
        const std::string png = (folder / (name + ".png")).string();
        arguments.insert(arguments.end(), {"--assets", std::string(SANCTUARY_SOURCE_DIR) + "/assets", "--data",
                                           (folder / "data").string(), "--quiet", "--screenshot", png});
        lastStderr = (folder / (name + ".err")).string();
        const int code = test::runProgram(std::string(SANCTUARY_BINARY_DIR) + "/sanctuary", arguments, display, lastStderr);
        EXPECT_EQ(code, 0) << errors();
        DecodedImage image;
        std::string error;
        EXPECT_TRUE(GlTexture::decodeFile(png, image, error)) << error << "\n" << errors();
        return image;
    }
    std::string errors() const {
        std::ifstream in(lastStderr);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void script(const std::string& name, const std::string& lines) { std::ofstream(folder / name) << lines; }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // True when a shipped main-scene file mentions `text` (content other work adds).
    static bool mainSceneHas(const std::string& text) {
        const fs::path scenes = fs::path(SANCTUARY_SOURCE_DIR) / "assets" / "scenes";
        std::vector<fs::path> files{scenes / "main.json"};
        if (fs::is_directory(scenes / "main"))
            for (const auto& entry : fs::directory_iterator(scenes / "main")) files.push_back(entry.path());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::stringstream content;
            content << in.rdbuf();
            if (content.str().find(text) != std::string::npos) return true;
        }
        return false;
    }

    fs::path folder;
    std::string lastStderr;
};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The mean colour of a band of rows (fractions of the height from the top).
Rgb meanColour(const DecodedImage& image, double top, double bottom) {
    Rgb sum;
    int count = 0;
    for (int y = static_cast<int>(top * image.height); y < static_cast<int>(bottom * image.height); ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
            ++count;
        }
    return {sum.r / count, sum.g / count, sum.b / count};
}

// A picture with something drawn: several colours and both dark and light parts
// (a blank or cleared frame has one colour).
void expectNotBlank(const DecodedImage& image) {
    ASSERT_GT(image.width, 0);
    std::set<int> colours;
    double darkest = 255, lightest = 0;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = image.rgba.data() + i * 4;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const double luminance = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        darkest = std::min(darkest, luminance);
        lightest = std::max(lightest, luminance);
    }
    EXPECT_GT(colours.size(), 8u);
    EXPECT_GT(lightest - darkest, 80);
}

// The share of pixels that differ clearly between two pictures of one size.
double changedShare(const DecodedImage& a, const DecodedImage& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 30)
            ++changed;
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

const std::vector<std::string> windowed{"--window", "480x270", "--dt", "0.05", "--no-vsync"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In a window: the landing screen, then the main scene once its start-up has
// lifted the loading screen: sky above, sand below, the site between.
TEST_F(WindowRun, LandingAndMainSceneAreDrawn) {
    test::VirtualDisplay display;
    if (!display.available()) GTEST_SKIP() << display.why();
    // The landing scene's first frames show its loading screen.
    const DecodedImage landing = shot(display.name(), with(windowed, {"--seconds", "0.05"}), "landing");
    expectNotBlank(landing);
    EXPECT_EQ(landing.width, 480);
    EXPECT_EQ(landing.height, 270);

    const DecodedImage main = shot(display.name(), with(windowed, {"--scene", "main", "--seconds", "9"}), "main");
    expectNotBlank(main);
    // The ad banner covers the bottom of the screen; the ground shows above it.
    const Rgb sky = meanColour(main, 0.0, 0.15), ground = meanColour(main, 0.70, 0.78);
    EXPECT_GT(sky.b, sky.r) << "the sky is bluish";
    EXPECT_GT(ground.r, ground.b + 20) << "the ground is sand";
}

// Without any display the app says in one line how to run without one, and then
// runs headless; off-screen it still draws the picture.
TEST_F(WindowRun, NoDisplayFallsBackToHeadlessAndStillDraws) {
    const DecodedImage image = shot("", {"--window", "320x180", "--seconds", "0.5"}, "nodisplay");
    const std::string text = errors();
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
    int ownLines = 0;
    for (std::size_t at = text.find("sanctuary:"); at != std::string::npos; at = text.find("sanctuary:", at + 1)) ++ownLines;
    EXPECT_EQ(ownLines, 1) << text;
    expectNotBlank(image);
    const DecodedImage offscreen = shot("", {"--headless", "--offscreen", "--window", "320x180", "--seconds", "0.5"}, "offscreen");
    EXPECT_EQ(offscreen.width, 320);
    expectNotBlank(offscreen);
}

// A scripted mouse drag across the main scene turns the view: the picture after
// it differs from the one without it.
TEST_F(WindowRun, MouseDragTurnsTheView) {
    if (!mainSceneHas("MainCamera")) GTEST_SKIP() << "the main scene has no player camera yet";
    test::VirtualDisplay display;
    if (!display.available()) GTEST_SKIP() << display.why();
    const auto still = shot(display.name(), with(windowed, {"--scene", "main", "--seconds", "10"}), "still");
    script("drag.jsonl",
           "{\"at\": 8, \"mouse\": {\"x\": 240, \"y\": 150, \"button\": 0, \"down\": true}}\n"
           "{\"at\": 8.1, \"mouse\": {\"x\": 280, \"y\": 150}}\n"
           "{\"at\": 8.2, \"mouse\": {\"x\": 320, \"y\": 150}}\n"
           "{\"at\": 8.3, \"mouse\": {\"x\": 360, \"y\": 150}}\n"
           "{\"at\": 8.4, \"mouse\": {\"x\": 360, \"y\": 150, \"button\": 0, \"down\": false}}\n");
    const auto turned = shot(display.name(), with(windowed, {"--scene", "main", "--seconds", "10", "--script", path("drag.jsonl")}), "turned");
    expectNotBlank(turned);
    EXPECT_GT(changedShare(still, turned), 0.1);
}

// The sky view, reached by its button, looks down on the site: the ground fills
// the picture up to its top, where the ground view shows the sky.
TEST_F(WindowRun, SkyViewLooksDownOnTheSite) {
    if (!mainSceneHas("AngelView")) GTEST_SKIP() << "the main scene has no sky view button yet";
    test::VirtualDisplay display;
    if (!display.available()) GTEST_SKIP() << display.why();
    script("sky.jsonl", "{\"at\": 8, \"click\": \"CameraRig/CameraUI/AngelView\"}\n");
    const auto sky = shot(display.name(), with(windowed, {"--scene", "main", "--seconds", "12", "--script", path("sky.jsonl")}), "sky");
    expectNotBlank(sky);
    const Rgb middle = meanColour(sky, 0.4, 0.6), top = meanColour(sky, 0.0, 0.1);
    EXPECT_GT(middle.r, middle.b) << "the middle of the sky view shows the ground";
    EXPECT_GT(top.r, top.b) << "the top of the sky view shows the ground too";
}

// A dot tapped in the main scene opens the info panel on the right of the
// screen, and its text is drawn there: light strokes on the dark panel, where
// the picture without the tap shows the site.
TEST_F(WindowRun, AnOpenedDotShowsItsTextInTheInfoPanel) {
    if (!mainSceneHas("WorldRoot/Content/InfoDots/Zone1/gateScreen") && !mainSceneHas("\"gateScreen\""))
        GTEST_SKIP() << "the main scene has no gate dot yet";
    test::VirtualDisplay display;
    if (!display.available()) GTEST_SKIP() << display.why();
    const auto closed = shot(display.name(), with(windowed, {"--scene", "main", "--seconds", "10"}), "closed");
    script("tap.jsonl", "{\"at\": 8, \"tapEntity\": \"WorldRoot/Content/InfoDots/Zone1/gateScreen/Marker\"}\n");
    const auto open = shot(display.name(), with(windowed, {"--scene", "main", "--seconds", "10", "--script", path("tap.jsonl")}), "open");
    ASSERT_EQ(open.width, closed.width);
    // The panel's body: the right third of the screen, below its title bar.
    int changed = 0, light = 0, dark = 0, pixels = 0;
    for (int y = static_cast<int>(0.2 * open.height); y < static_cast<int>(0.7 * open.height); ++y)
        for (int x = static_cast<int>(0.72 * open.width); x < static_cast<int>(0.95 * open.width); ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * open.width + x) * 4;
            const std::uint8_t* p = open.rgba.data() + at;
            const std::uint8_t* q = closed.rgba.data() + at;
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30 ? 1 : 0;
            const double luminance = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            light += luminance > 170 ? 1 : 0;
            dark += luminance < 80 ? 1 : 0;
            ++pixels;
        }
    EXPECT_GT(changed, pixels / 2) << "the panel covers the right of the screen";
    EXPECT_GT(dark, pixels / 2) << "the panel is dark";
    EXPECT_GT(light, pixels / 50) << "text is drawn on the panel";
    EXPECT_LT(light, pixels / 3) << "the text is strokes, not a light area";
}

}  // namespace
}  // namespace sanctuary
