#include <gtest/gtest.h>

#include "platform/render/UiDrawList.h"

using namespace sanctuary;

namespace {

// A 100 x 50 quad at (10, 20) showing the whole picture.
UiQuad pictureQuad(Color color = Color::white()) { return {{10, 20, 100, 50}, 0, 0, 1, 1, color, 2, nullptr}; }

}  // namespace

// Cutting a quad to its clip keeps the picture where it was on the screen: the
// texture coordinates shrink with the rectangle (v runs from the top down).
TEST(UiDrawList, ClippingCutsTheRectangleAndItsTextureCoordinatesAlike) {
    struct Case {
        const char* what;
        Rect clip;
        Rect rect;
        float u0, v0, u1, v1;
    };
    const Case cases[] = {
        {"inside", {0, 0, 500, 500}, {10, 20, 100, 50}, 0, 0, 1, 1},
        {"left half", {0, 0, 60, 500}, {10, 20, 50, 50}, 0, 0, 0.5f, 1},
        {"right quarter", {85, 0, 500, 500}, {85, 20, 25, 50}, 0.75f, 0, 1, 1},
        {"lower half", {0, 0, 500, 45}, {10, 20, 100, 25}, 0, 0.5f, 1, 1},
        {"upper fifth", {0, 60, 500, 500}, {10, 60, 100, 10}, 0, 0, 1, 0.2f},
        {"corner", {60, 45, 500, 500}, {60, 45, 50, 25}, 0.5f, 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDrawList list;
        list.add(pictureQuad(), c.clip);
        ASSERT_EQ(list.quads().size(), 1u);
        const UiQuad& q = list.quads()[0];
        EXPECT_EQ(q.rect, c.rect);
        EXPECT_NEAR(q.u0, c.u0, 1e-5);
        EXPECT_NEAR(q.v0, c.v0, 1e-5);
        EXPECT_NEAR(q.u1, c.u1, 1e-5);
        EXPECT_NEAR(q.v1, c.v1, 1e-5);
    }
}

// Nothing is drawn for quads that cannot be seen.
TEST(UiDrawList, DropsQuadsOutsideTheClipTransparentOrEmpty) {
    UiDrawList list;
    list.add(pictureQuad(), {200, 0, 100, 100});                          // beside the clip
    list.add(pictureQuad(), {0, 70, 500, 500});                           // touching its top edge only
    list.add(pictureQuad(Color(1, 1, 1, 0)), {0, 0, 500, 500});          // fully transparent
    list.add({{10, 20, 0, 50}, 0, 0, 1, 1, Color::white(), 0, nullptr}, {0, 0, 500, 500});  // no width
    EXPECT_TRUE(list.quads().empty());
    list.add(pictureQuad(Color(1, 1, 1, 0.01f)), {0, 0, 500, 500});
    EXPECT_EQ(list.quads().size(), 1u);
}

// Texture sources are shared by index; 0 and 1 are always the plain colour and the glyph atlas.
TEST(UiDrawList, TexturesAreNumberedOncePerSourceAndClearedWithTheList) {
    UiDrawList list;
    EXPECT_EQ(list.textures()[0].kind, UiTextureSource::Kind::White);
    EXPECT_EQ(list.textures()[1].kind, UiTextureSource::Kind::Glyphs);
    const int a = list.texture({UiTextureSource::Kind::Picture, "sprites/a.png", nullptr});
    const int b = list.texture({UiTextureSource::Kind::Picture, "sprites/b.png", nullptr});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(list.texture({UiTextureSource::Kind::Picture, "sprites/a.png", nullptr}), a);
    EXPECT_EQ(list.texture({UiTextureSource::Kind::White, {}, nullptr}), 0);
    list.clear();
    EXPECT_EQ(list.textures().size(), 2u);
    EXPECT_EQ(list.texture({UiTextureSource::Kind::Picture, "sprites/b.png", nullptr}), 2);
}
