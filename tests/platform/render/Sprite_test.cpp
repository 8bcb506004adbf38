#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/GlContext.h"
#include "platform/render/Sprite.h"
#include "platform/scene/AssetStore.h"
#include "support/World.h"

using namespace sanctuary;
using sanctuary::test::World;

namespace {

// An assets folder with a 40 x 20 picture "sprites/<name>.png" and, when given,
// its border file.
struct SpriteFolder {
    std::filesystem::path root;

    explicit SpriteFolder(const std::string& test) {
        root = std::filesystem::temp_directory_path() / ("sanctuary-sprites-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::create_directories(root / "sprites");
    }
    ~SpriteFolder() { std::filesystem::remove_all(root); }

    void picture(const std::string& name, const char* borderFile = nullptr) {
        PixelImage image{40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 200)};
        ASSERT_TRUE(GlContext::writePng((root / "sprites" / (name + ".png")).string(), image));
        if (borderFile) std::ofstream(root / "sprites" / (name + ".sprite.json")) << borderFile;
    }
};

}  // namespace

// A sprite knows its picture's file and size; a border file beside it slices
// it; a border file that is not four numbers is reported and leaves it whole;
// a missing picture is a sprite of no size.
TEST(Sprite, ReadsItsSizeAndBorderFromTheFilesBesideIt) {
    SpriteFolder folder("read");
    folder.picture("plain");
    folder.picture("frame", R"({"border": [4, 3, 6, 5]})");
    folder.picture("odd", R"({"border": [4, 3]})");
    folder.picture("broken", "{not json");
    EngineOptions options;
    options.assetsDirectory = folder.root.string();
    World w(0.02f, options);
    AssetStore& store = w.engine().assets();

    struct Case {
        const char* path;
        int width, height;
        SpriteBorder border;
        int warnings;
    };
    const Case cases[] = {
        {"sprites/plain.png", 40, 20, {}, 0},
        {"sprites/frame.png", 40, 20, {4, 3, 6, 5}, 0},
        {"sprites/odd.png", 40, 20, {}, 1},
        {"sprites/broken.png", 40, 20, {}, 1},
        {"sprites/missing.png", 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = w.log().count(LogLevel::Warning);
        auto sprite = store.load<Sprite>(c.path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->width, c.width);
        EXPECT_EQ(sprite->height, c.height);
        EXPECT_EQ(sprite->border.left, c.border.left);
        EXPECT_EQ(sprite->border.bottom, c.border.bottom);
        EXPECT_EQ(sprite->border.right, c.border.right);
        EXPECT_EQ(sprite->border.top, c.border.top);
        EXPECT_EQ(sprite->file, store.resolve(c.path));
        EXPECT_EQ(w.log().count(LogLevel::Warning) - before, c.warnings);
    }
}
