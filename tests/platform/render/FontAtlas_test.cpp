#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlTexture.h"

using namespace sanctuary;

namespace {

std::unique_ptr<FontAtlas> openDefaultFont() {
    std::string error;
    const std::string path = FontAtlas::findFont(FontAtlas::defaultFontPaths());
    auto font = path.empty() ? nullptr : FontAtlas::open(path, error);
    EXPECT_TRUE(font) << "DejaVu Sans (fonts-dejavu-core) is needed: " << error;
    return font;
}

// Sum of coverage inside a glyph's atlas cell.
int coverage(const FontAtlas& font, const AtlasGlyph& g) {
    int sum = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) sum += font.pixels()[static_cast<size_t>(y * font.atlasWidth() + x)];
    return sum;
}

}  // namespace

// Shaping gives one glyph per letter here, advancing the pen; a larger size
// advances further and the metrics scale with it.
TEST(FontAtlas, ShapesTextIntoAdvancingGlyphsAtTheAskedSize) {
    auto font = openDefaultFont();
    ASSERT_TRUE(font);
    const auto small = font->shape("Tent", 16);
    const auto large = font->shape("Tent", 32);
    ASSERT_EQ(small.size(), 4u);
    ASSERT_EQ(large.size(), 4u);
    float smallWidth = 0, largeWidth = 0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GT(small[i].xAdvance, 0);
        smallWidth += small[i].xAdvance;
        largeWidth += large[i].xAdvance;
    }
    EXPECT_NEAR(largeWidth, 2 * smallWidth, 2);
    // Clusters point back at the bytes of the text.
    EXPECT_EQ(small[0].cluster, 0u);
    EXPECT_EQ(small[3].cluster, 3u);

    const FontMetrics m16 = font->metrics(16), m32 = font->metrics(32);
    EXPECT_GT(m16.ascender, 0);
    EXPECT_LT(m16.descender, 0);
    EXPECT_NEAR(m32.lineHeight, 2 * m16.lineHeight, 2);
}

// Rasterised glyphs get cells of their own that hold ink; a space takes none;
// the same glyph and size comes back from the cache without new pixels.
TEST(FontAtlas, PacksEachGlyphOnceIntoItsOwnCell) {
    auto font = openDefaultFont();
    ASSERT_TRUE(font);
    const auto shaped = font->shape("Ab ", 24);
    ASSERT_EQ(shaped.size(), 3u);
    const AtlasGlyph a = font->glyph(shaped[0].glyph, 24);
    const AtlasGlyph b = font->glyph(shaped[1].glyph, 24);
    const AtlasGlyph space = font->glyph(shaped[2].glyph, 24);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 10);
    EXPECT_GT(coverage(*font, a), 0);
    EXPECT_GT(coverage(*font, b), 0);
    EXPECT_EQ(space.width * space.height, 0);
    // The cells do not overlap.
    EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y);

    const int version = font->version();
    const AtlasGlyph again = font->glyph(shaped[0].glyph, 24);
    EXPECT_EQ(font->version(), version);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(again.y, a.y);
}

// Many sizes of many glyphs: the atlas grows and, once at its largest, starts
// over; every glyph handed out afterwards still lies inside it.
TEST(FontAtlas, GrowsAndStartsOverWhenFull) {
    auto font = openDefaultFont();
    ASSERT_TRUE(font);
    const int firstHeight = font->atlasHeight();
    const auto shaped = font->shape("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 120);
    for (int size = 100; size <= 260 && font->resetCount() == 0; size += 8)
        for (const ShapedGlyph& g : shaped) font->glyph(g.glyph, size);
    EXPECT_GT(font->atlasHeight(), firstHeight);
    EXPECT_GE(font->resetCount(), 1);
    const AtlasGlyph g = font->glyph(shaped[0].glyph, 200);
    EXPECT_LE(g.x + g.width, font->atlasWidth());
    EXPECT_LE(g.y + g.height, font->atlasHeight());
    EXPECT_GT(coverage(*font, g), 0);
}

TEST(FontAtlas, MissingOrBrokenFontFilesAreReportedNotOpened) {
    std::string error;
    EXPECT_EQ(FontAtlas::open("no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);

    const auto junk = std::filesystem::temp_directory_path() / "sanctuary-not-a-font.ttf";
    std::ofstream(junk) << "this is not a font";
    error.clear();
    EXPECT_EQ(FontAtlas::open(junk.string(), error), nullptr);
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(junk);

    EXPECT_EQ(FontAtlas::findFont({"", "no/such/font.ttf"}), "");
}

// Pictures decode without a GL context; bad bytes and oversized headers are
// refused with a message instead of crashing or allocating without bound.
TEST(GlTexture, DecodesPicturesAndRefusesBadOnes) {
    // A 2 x 1 PNG: one red, one half-transparent blue pixel.
    const std::uint8_t png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
        0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03,
        0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(GlTexture::decodeMemory(png, sizeof png, image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    ASSERT_EQ(image.rgba.size(), 8u);
    EXPECT_EQ(image.rgba[0], 255);
    EXPECT_EQ(image.rgba[3], 255);
    EXPECT_EQ(image.rgba[6], 255);
    EXPECT_EQ(image.rgba[7], 128);

    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(GlTexture::decodeMemory(junk, sizeof junk, image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(GlTexture::decodeMemory(nullptr, 0, image, error));

    // The same PNG header claiming 9000 x 9000 pixels (300 MB decoded).
    std::vector<std::uint8_t> huge(png, png + sizeof png);
    for (size_t at : {16u, 20u}) {
        huge[at + 2] = 0x23;
        huge[at + 3] = 0x28;
    }
    error.clear();
    EXPECT_FALSE(GlTexture::decodeMemory(huge.data(), huge.size(), image, error));
    EXPECT_NE(error.find("9000 x 9000"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(GlTexture::decodeFile("no/such/picture.png", image, error));
    EXPECT_NE(error.find("no/such/picture.png"), std::string::npos);
}
