#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/ui/TextAnchor.h"

namespace sanctuary {

class FontAtlas;

// How a text is laid out: the font's pixel size (> 0), line spacing as a
// factor of the font's line height, alignment and whether long lines wrap at
// the rectangle's width (at spaces, or inside a word longer than a line).
// With `bestFit` the size is the largest of minSize..maxSize (pixels) at which
// the text fits the rectangle, minSize when none does.
struct UiTextStyle {
    int pixelSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    bool operator==(const UiTextStyle&) const = default;
};

// One glyph placed on the screen (pixels, y up) and its place in the atlas
// (atlas pixels, y down from the top row).
struct UiPlacedGlyph {
    Rect screen;
    Rect atlas;
};

// A laid-out line: its glyphs [firstGlyph, endGlyph) in `UiTextLayout::glyphs`,
// its width without trailing spaces and its baseline, in screen pixels.
struct UiTextLine {
    size_t firstGlyph = 0;
    size_t endGlyph = 0;
    float left = 0;
    float width = 0;
    float baseline = 0;
};

// Text broken into lines and placed in a screen rectangle. Lines end at "\n"
// and, when wrapping, before the word that would pass the right edge. Text
// taller than the rectangle runs over its edges (a mask clips it).
struct UiTextLayout {
    std::vector<UiPlacedGlyph> glyphs;
    std::vector<UiTextLine> lines;
    // Where a caret after the last character stands: its bottom-left corner and height.
    Vector2 caret;
    float caretHeight = 0;
    // The pixel size the text was laid out at (the style's, or the best fit).
    int pixelSize = 0;
    // Height of the lines from the first ascender to the last descender, and
    // the widest line, in pixels.
    float height = 0;
    float width = 0;

    // Lays out UTF-8 `text` in `rect` (screen pixels) with `font`.
    static UiTextLayout build(FontAtlas& font, std::string_view text, Rect rect, const UiTextStyle& style);
};

}  // namespace sanctuary
