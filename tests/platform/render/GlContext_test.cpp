#include "platform/render/GlContext.h"

#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>

namespace sanctuary {
namespace {

// Clearing the off-screen frame to a colour reads back that colour in every pixel,
// and the PNG written from it starts with the PNG signature.
TEST(GlContext, OffscreenClearReadsBackAndWritesPng) {
    std::string error;
    auto context = GlContext::createOffscreen(32, 16, &error);
    ASSERT_TRUE(context) << error;
    context->bindDrawTarget();
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PixelImage image = context->readPixels();
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 16);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        ASSERT_EQ(image.rgba[i], 255);
        ASSERT_NEAR(image.rgba[i + 1], 128, 1);
        ASSERT_EQ(image.rgba[i + 2], 0);
        ASSERT_EQ(image.rgba[i + 3], 255);
    }

    const auto path = std::filesystem::temp_directory_path() / ("glcontext_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(GlContext::writePng(path.string(), image, &error)) << error;
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);

    // A picture with no pixels and an unwritable path are refused with a message.
    EXPECT_FALSE(GlContext::writePng(path.string(), PixelImage{}, &error));
    EXPECT_FALSE(GlContext::writePng("/nonexistent-folder/x.png", image, &error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

// Rows come back top first: a scissored clear of the top half shows in the first rows.
TEST(GlContext, ReadPixelsRunsTopDownAndFollowsResize) {
    auto context = GlContext::createOffscreen(8, 8);
    ASSERT_TRUE(context);
    context->resize(4, 6);
    EXPECT_EQ(context->width(), 4);
    EXPECT_EQ(context->height(), 6);
    context->bindDrawTarget();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 3, 4, 3);  // GL's y runs up: the top half
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    PixelImage image = context->readPixels();
    ASSERT_EQ(image.rgba.size(), 4u * 6u * 4u);
    EXPECT_EQ(image.rgba[2], 255);                  // first row: blue
    EXPECT_EQ(image.rgba[(5 * 4) * 4 + 2], 0);      // last row: black
}

}  // namespace
}  // namespace sanctuary
