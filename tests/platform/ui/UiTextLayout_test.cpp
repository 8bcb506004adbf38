#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/FontAtlas.h"
#include "platform/ui/UiTextLayout.h"

using namespace sanctuary;

namespace {

class UiTextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const std::string path = FontAtlas::findFont(FontAtlas::defaultFontPaths());
        if (!path.empty()) font_ = FontAtlas::open(path, error);
        ASSERT_TRUE(font_) << "DejaVu Sans (fonts-dejavu-core) is needed: " << error;
    }

    UiTextLayout lay(std::string_view text, Rect rect, UiTextStyle style = {}) {
        return UiTextLayout::build(*font_, text, rect, style);
    }

    std::unique_ptr<FontAtlas> font_;
};

// The ink of all glyphs: the union of their screen rectangles.
Rect inkBounds(const UiTextLayout& layout) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiPlacedGlyph& g : layout.glyphs) {
        x0 = std::min(x0, g.screen.x);
        y0 = std::min(y0, g.screen.y);
        x1 = std::max(x1, g.screen.xMax());
        y1 = std::max(y1, g.screen.yMax());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Each anchor puts the text against its edges of the box (or centres it), on
// every axis; the small margins are the glyphs' own side bearings and the
// font's space above capitals and below the baseline.
TEST_F(UiTextLayoutTest, AlignmentPlacesTheTextAtItsAnchor) {
    const Rect box{100, 200, 400, 300};
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        UiTextStyle style;
        style.pixelSize = 20;
        style.alignment = c.anchor;
        const Rect ink = inkBounds(lay("Holy of Holies", box, style));
        ASSERT_GT(ink.width, 50);
        const float margin = 8;
        if (c.column == 0) {
            EXPECT_NEAR(ink.x, box.x, margin);
        }
        if (c.column == 1) {
            EXPECT_NEAR(ink.center().x, box.center().x, margin);
        }
        if (c.column == 2) {
            EXPECT_NEAR(ink.xMax(), box.xMax(), margin);
        }
        if (c.row == 0) {
            EXPECT_NEAR(ink.yMax(), box.yMax(), margin);
        }
        if (c.row == 1) {
            EXPECT_NEAR(ink.center().y, box.center().y, margin);
        }
        if (c.row == 2) {
            EXPECT_NEAR(ink.y, box.y, margin);
        }
    }
}

// Wrapping breaks at spaces so no line passes the right edge; each line starts
// with a word, lines step down by the line height, and without wrapping the
// text stays on one line. A word longer than the line is broken inside.
TEST_F(UiTextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const Rect box{0, 0, 120, 400};
    UiTextStyle style;
    style.pixelSize = 16;
    const std::string text = "the altar stood in the court outside the holy tent";
    const UiTextLayout wrapped = lay(text, box, style);
    ASSERT_GE(wrapped.lines.size(), 3u);
    for (size_t i = 0; i < wrapped.lines.size(); ++i) {
        const UiTextLine& line = wrapped.lines[i];
        EXPECT_LE(line.width, box.width + 0.5f) << "line " << i;
        EXPECT_GT(line.endGlyph, line.firstGlyph) << "line " << i;
        if (i > 0) {
            EXPECT_LT(line.baseline, wrapped.lines[i - 1].baseline);
        }
    }
    // Every letter is drawn once, wrapped or not (spaces have no ink; the text has no ligatures).
    const size_t letters = static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
    EXPECT_EQ(wrapped.glyphs.size(), letters);

    style.wrap = false;
    const UiTextLayout single = lay(text, box, style);
    EXPECT_EQ(single.lines.size(), 1u);
    EXPECT_GT(single.lines[0].width, box.width);
    EXPECT_EQ(single.glyphs.size(), letters);

    style.wrap = true;
    const UiTextLayout longWord = lay("Tabernacle", {0, 0, 30, 400}, style);
    EXPECT_GE(longWord.lines.size(), 2u);
    for (const UiTextLine& line : longWord.lines) EXPECT_LE(line.width, 30.5f);
}

// "\n" starts a line (an empty line keeps its place), and the line spacing
// scales the step between baselines.
TEST_F(UiTextLayoutTest, NewlinesAndLineSpacing) {
    UiTextStyle style;
    style.pixelSize = 16;
    const UiTextLayout plain = lay("Court\n\nGate", {0, 0, 500, 500}, style);
    ASSERT_EQ(plain.lines.size(), 3u);
    EXPECT_EQ(plain.lines[1].endGlyph, plain.lines[1].firstGlyph);
    const float step = plain.lines[0].baseline - plain.lines[1].baseline;
    EXPECT_GT(step, 16);
    EXPECT_FLOAT_EQ(plain.lines[1].baseline - plain.lines[2].baseline, step);

    style.lineSpacing = 2;
    const UiTextLayout spaced = lay("Court\n\nGate", {0, 0, 500, 500}, style);
    EXPECT_NEAR(spaced.lines[0].baseline - spaced.lines[1].baseline, 2 * step, 1);
}

// Best fit takes the largest size that fits: the top of the range in a large
// box, the bottom when nothing fits, and in between a size one step above
// which the text would no longer fit.
TEST_F(UiTextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    UiTextStyle style;
    style.bestFit = true;
    style.minSize = 8;
    style.maxSize = 60;
    const std::string text = "Ark of the Covenant";
    EXPECT_EQ(lay(text, {0, 0, 2000, 500}, style).pixelSize, 60);
    EXPECT_EQ(lay(text, {0, 0, 10, 5}, style).pixelSize, 8);

    const Rect box{0, 0, 200, 60};
    const UiTextLayout fitted = lay(text, box, style);
    EXPECT_GT(fitted.pixelSize, 8);
    EXPECT_LT(fitted.pixelSize, 60);
    EXPECT_LE(fitted.height, box.height + 0.5f);
    EXPECT_LE(fitted.width, box.width + 0.5f);
    UiTextStyle bigger = style;
    bigger.bestFit = false;
    bigger.pixelSize = fitted.pixelSize + 1;
    const UiTextLayout over = lay(text, box, bigger);
    EXPECT_TRUE(over.height > box.height + 0.5f || over.width > box.width + 0.5f);
}

// The caret stands after the last character, on the last line.
TEST_F(UiTextLayoutTest, CaretFollowsTheText) {
    UiTextStyle style;
    style.pixelSize = 20;
    const UiTextLayout empty = lay("", {50, 0, 300, 100}, style);
    EXPECT_NEAR(empty.caret.x, 50, 0.5);
    const UiTextLayout word = lay("Basin", {50, 0, 300, 100}, style);
    EXPECT_NEAR(word.caret.x, 50 + word.lines[0].width, 2);
    EXPECT_GT(word.caretHeight, 20);
    const UiTextLayout twoLines = lay("Basin\nVeil", {50, 0, 300, 100}, style);
    EXPECT_LT(twoLines.caret.y, word.caret.y);
}
