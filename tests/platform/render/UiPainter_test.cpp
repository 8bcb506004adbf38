#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlTexture.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiPainter.h"

using namespace sanctuary;

namespace {

struct Rgba {
    int r, g, b, a;
};

// The pixel at screen position (x, y), y up from the bottom as the draw list counts.
Rgba pixelAt(const PixelImage& image, int x, int y) {
    const size_t row = static_cast<size_t>(image.height - 1 - y);
    const size_t i = (row * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

void expectPixel(const PixelImage& image, int x, int y, Rgba want, int tolerance = 2) {
    const Rgba got = pixelAt(image, x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << ", " << y;
}

class UiPainterTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = GlContext::createOffscreen(64, 32, &error);
        ASSERT_TRUE(context_) << error;
        context_->bindDrawTarget();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Log log_;
    std::unique_ptr<GlContext> context_;
};

}  // namespace

// Quads draw in list order in their colours, alpha blended over what is there;
// depth testing and culling of the 3D pass are left as they were.
TEST_F(UiPainterTest, PaintsColouredQuadsInOrderWithBlending) {
    glEnable(GL_DEPTH_TEST);
    UiDrawList list;
    const Rect all{0, 0, 64, 32};
    list.add({{0, 0, 32, 32}, 0, 0, 1, 1, Color(1, 0, 0, 1), 0, nullptr}, all);
    list.add({{16, 0, 32, 16}, 0, 0, 1, 1, Color(0, 0, 1, 0.5f), 0, nullptr}, all);
    UiPainter painter(log_);
    painter.paint(list, nullptr, 64, 32);
    EXPECT_EQ(painter.lastDrawCalls(), 1);  // both sample the plain colour: one batch
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    const PixelImage image = context_->readPixels();
    expectPixel(image, 4, 28, {255, 0, 0, 255});     // red alone, upper left
    expectPixel(image, 20, 4, {128, 0, 128, 255});   // half blue over red
    expectPixel(image, 40, 4, {0, 0, 128, 255});     // half blue over black
    expectPixel(image, 60, 28, {0, 0, 0, 255});      // untouched
    painter.release();
}

// A picture keeps its orientation: its first row is the top of the quad, its
// first column the left; a quad cut by a clip shows only its part of it.
TEST_F(UiPainterTest, PicturesKeepTheirOrientation) {
    // 2 x 2: red, green on the top row; blue, white below.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const auto file = std::filesystem::temp_directory_path() /
                      ("sanctuary-uipainter-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(GlContext::writePng(file.string(), PixelImage{2, 2, {texels, texels + 16}}));

    UiDrawList list;
    const int picture = list.texture({UiTextureSource::Kind::Picture, file.string(), nullptr});
    list.add({{0, 0, 32, 32}, 0, 0, 1, 1, Color::white(), picture, nullptr}, {0, 0, 64, 32});
    // The same picture cut to its lower-right quarter, drawn to the right.
    list.add({{32, 0, 32, 32}, 0, 0, 1, 1, Color::white(), picture, nullptr}, {48, 0, 16, 16});
    UiPainter painter(log_);
    painter.paint(list, nullptr, 64, 32);
    std::filesystem::remove(file);

    const PixelImage image = context_->readPixels();
    expectPixel(image, 4, 28, {255, 0, 0, 255}, 40);
    expectPixel(image, 28, 28, {0, 255, 0, 255}, 40);
    expectPixel(image, 4, 4, {0, 0, 255, 255}, 40);
    expectPixel(image, 28, 4, {255, 255, 255, 255}, 40);
    expectPixel(image, 60, 4, {255, 255, 255, 255}, 40);
    expectPixel(image, 40, 4, {0, 0, 0, 255});
    expectPixel(image, 60, 28, {0, 0, 0, 255});
}

// A raw image's runtime texture draws black until a GL texture is registered
// for it; a picture that cannot be read draws its plain colour, with a warning.
TEST_F(UiPainterTest, RuntimeTexturesAndMissingPictures) {
    Texture video{"video", 1, 1};
    UiDrawList list;
    const int runtime = list.texture({UiTextureSource::Kind::Runtime, {}, &video});
    const int missing = list.texture({UiTextureSource::Kind::Picture, "no/such/picture.png", nullptr});
    list.add({{0, 0, 16, 32}, 0, 0, 1, 1, Color::white(), runtime, nullptr}, {0, 0, 64, 32});
    list.add({{16, 0, 16, 32}, 0, 0, 1, 1, Color(0, 1, 0, 1), missing, nullptr}, {0, 0, 64, 32});
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    auto capture = std::make_shared<LogCapture>();
    log_.addSink(capture);
    UiPainter painter(log_);
    painter.paint(list, nullptr, 64, 32);
    PixelImage image = context_->readPixels();
    expectPixel(image, 8, 16, {0, 0, 0, 255});
    expectPixel(image, 24, 16, {0, 255, 0, 255});
    EXPECT_EQ(capture->count(LogLevel::Warning), 1);

    const std::uint8_t frame[] = {255, 200, 0, 255};
    auto frameTexture = GlTexture::fromPixels(1, 1, frame);
    painter.setRuntimeTexture(video, frameTexture->id());
    painter.paint(list, nullptr, 64, 32);
    image = context_->readPixels();
    expectPixel(image, 8, 16, {255, 200, 0, 255});
    // The unreadable picture is not read (nor reported) again.
    EXPECT_EQ(capture->count(LogLevel::Warning), 1);
}
