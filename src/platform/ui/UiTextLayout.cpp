/*
 * Turns a string into glyph quads placed in a rectangle. Text is split at newlines, each paragraph
 * is shaped by the font and cut into pending lines, and those lines are then aligned and given
 * baselines. The same line breaking also serves the best-fit search, which breaks the text again
 * at each size it tries, so the size it picks rests on the same breaks the final layout uses.
 * Coordinates are y up: the first line sits highest and baselines decrease from there.
 */
#include "platform/ui/UiTextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/FontAtlas.h"

namespace sanctuary {

namespace {

// Widths may come out a hair over the box after summing fractional advances.
constexpr float fitTolerance = 0.5f;

// Newlines need no test because paragraphs are split at them beforehand. Bytes of a multi-byte
// UTF-8 character never equal these two, so testing a single byte is enough.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// A line before it has a position. `glyphs` and `spaces` run in parallel, one flag per glyph.
struct PendingLine {
    std::vector<ShapedGlyph> glyphs;
    std::vector<bool> spaces;
    float width = 0;       // without trailing spaces
    float penEnd = 0;      // with them
};

// Breaks one paragraph (no "\n" in it) into lines no wider than `maxWidth`.
void breakParagraph(FontAtlas& font, std::string_view paragraph, int pixelSize, float maxWidth, bool wrap,
                    std::vector<PendingLine>& out) {
    std::vector<ShapedGlyph> shaped = font.shape(paragraph, pixelSize);
    std::vector<bool> space(shaped.size());
    // Glyphs and bytes need not match one to one, so each glyph is traced through its cluster to
    // the byte it came from.
    for (size_t i = 0; i < shaped.size(); ++i)
        space[i] = shaped[i].cluster < paragraph.size() && isSpace(paragraph[shaped[i].cluster]);

    size_t start = 0;
    // An empty paragraph still passes through once and yields one empty line, which keeps blank
    // lines in the text and the line count above zero.
    while (true) {
        // Take glyphs while they fit; remember the last place after a run of spaces.
        float pen = 0;
        size_t end = start;
        size_t breakAt = 0;  // first glyph of the next line at the last space, 0 for none
        for (; end < shaped.size(); ++end) {
            const float next = pen + shaped[end].xAdvance;
            // Spaces may hang past the edge, so only a visible glyph forces a break. `end > start`
            // gives each line at least one glyph; without it a box narrower than a glyph would
            // loop forever.
            if (wrap && !space[end] && end > start && next > maxWidth + fitTolerance) break;
            if (space[end] && end + 1 < shaped.size() && !space[end + 1]) breakAt = end + 1;
            pen = next;
        }
        size_t lineEnd = end;
        size_t nextStart = end;
        // Falls back to the last word start. With one glyph of width 10 per character, "ab cd" in
        // 45 stops at "d" (50 > 45.5) with breakAt 3, so the line is "ab " and the next starts at
        // "c". With no space to break at, the word is cut at `end`.
        if (end < shaped.size() && breakAt > start) {
            lineEnd = breakAt;
            nextStart = breakAt;
        }
        PendingLine line;
        line.glyphs.assign(shaped.begin() + static_cast<ptrdiff_t>(start), shaped.begin() + static_cast<ptrdiff_t>(lineEnd));
        line.spaces.assign(space.begin() + static_cast<ptrdiff_t>(start), space.begin() + static_cast<ptrdiff_t>(lineEnd));
        for (size_t i = 0; i < line.glyphs.size(); ++i) {
            line.penEnd += line.glyphs[i].xAdvance;
            // Stops growing at the last visible glyph: "ab " above has width 20 and penEnd 30, so
            // trailing spaces do not shift centred or right-aligned text.
            if (!line.spaces[i]) line.width = line.penEnd;
        }
        out.push_back(std::move(line));
        if (nextStart >= shaped.size()) break;
        start = nextStart;
    }
}

std::vector<PendingLine> breakLines(FontAtlas& font, std::string_view text, int size, float maxWidth, bool wrap) {
    std::vector<PendingLine> lines;
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string_view paragraph = text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        // Drops the carriage return of a "\r\n" ending, so it is not shaped as a glyph.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        breakParagraph(font, paragraph, size, maxWidth, wrap, lines);
        if (nl == std::string_view::npos) break;
        // Text ending in "\n" leaves an empty paragraph here, so it gets a last empty line for the
        // caret to stand on.
        from = nl + 1;
    }
    return lines;
}

// Rounded to whole pixels so that stepping down from a whole baseline stays whole. A spacing of
// zero or less counts as 1.
float lineStep(const FontMetrics& m, float lineSpacing) { return std::round(m.lineHeight * (lineSpacing > 0 ? lineSpacing : 1)); }

// Needs at least one line, as the unsigned `size() - 1` would wrap. The descender is negative: 3
// lines with step 20, ascender 15 and descender -4 give 2 * 20 + 19 = 59.
float linesHeight(const std::vector<PendingLine>& lines, const FontMetrics& m, float step) {
    return static_cast<float>(lines.size() - 1) * step + (m.ascender - m.descender);
}

// True when the text at `size` fits `rect`: no line wider, the lines no taller.
bool fits(FontAtlas& font, std::string_view text, Rect rect, const UiTextStyle& style, int size) {
    const std::vector<PendingLine> lines = breakLines(font, text, size, rect.width, style.wrap);
    const FontMetrics m = font.metrics(size);
    if (linesHeight(lines, m, lineStep(m, style.lineSpacing)) > rect.height + fitTolerance) return false;
    for (const PendingLine& line : lines)
        if (line.width > rect.width + fitTolerance) return false;
    return true;
}

// The largest size of minSize..maxSize at which the text fits; minSize when none does.
int bestFitSize(FontAtlas& font, std::string_view text, Rect rect, const UiTextStyle& style) {
    int low = std::max(1, style.minSize);
    // A maxSize below minSize is raised to it, leaving a single candidate.
    int high = std::max(low, style.maxSize);
    if (fits(font, text, rect, style, high)) return high;
    // Fitting is monotone in the size: halve the range between a size that fits and one that does not.
    if (!fits(font, text, rect, style, low)) return low;
    // Here `low` fits and `high` does not, and each step keeps it so. For 10..40 with 17 the
    // largest fit, the sizes tried are 25, 17, 21, 19 and 18, ending at low 17 and high 18.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(font, text, rect, style, middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}

}  // namespace

UiTextLayout UiTextLayout::build(FontAtlas& font, std::string_view text, Rect rect, const UiTextStyle& style) {
    UiTextLayout layout;
    const int size = style.bestFit ? bestFitSize(font, text, rect, style) : std::max(1, style.pixelSize);
    layout.pixelSize = size;
    const std::vector<PendingLine> lines = breakLines(font, text, size, rect.width, style.wrap);

    const FontMetrics m = font.metrics(size);
    const float step = lineStep(m, style.lineSpacing);
    const float textHeight = linesHeight(lines, m, step);
    layout.height = textHeight;
    // The anchor's value is read as a 3 x 3 grid, row by row: 5 gives column 2 and row 1,
    // right-aligned and vertically centred.
    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    float top = rect.yMax();
    // Splits the spare height evenly: a 100 high box at y 0 with 40 of text has its top at 70,
    // leaving 30 above and 30 below.
    if (row == 1) top = rect.y + (rect.height + textHeight) / 2;
    if (row == 2) top = rect.y + textHeight;
    // Whole-pixel baselines and pens keep the glyphs' coverage sharp.
    float baseline = std::round(top - m.ascender);

    for (const PendingLine& pending : lines) {
        UiTextLine line;
        line.width = pending.width;
        layout.width = std::max(layout.width, pending.width);
        float left = rect.x;
        if (column == 1) left = rect.x + (rect.width - pending.width) / 2;
        if (column == 2) left = rect.xMax() - pending.width;
        left = std::round(left);
        line.left = left;
        line.baseline = baseline;
        line.firstGlyph = layout.glyphs.size();
        float pen = left;
        for (const ShapedGlyph& g : pending.glyphs) {
            const AtlasGlyph a = font.glyph(g.glyph, size);
            // Glyphs with an empty bitmap get no quad but still advance the pen, so a line can
            // hold fewer quads than shaped glyphs.
            if (a.width > 0 && a.height > 0) {
                // Only the quad is rounded; the pen keeps its fractions so rounding errors do not
                // add up along the line.
                const float x = std::round(pen + g.xOffset) + a.left;
                // `top` reaches up from the baseline to the bitmap's upper edge, so subtracting
                // the height gives the lower edge, the origin of a y-up rectangle.
                const float y = baseline + g.yOffset + a.top - static_cast<float>(a.height);
                layout.glyphs.push_back({{x, y, static_cast<float>(a.width), static_cast<float>(a.height)},
                                         {static_cast<float>(a.x), static_cast<float>(a.y),
                                          static_cast<float>(a.width), static_cast<float>(a.height)}});
            }
            pen += g.xAdvance;
        }
        line.endGlyph = layout.glyphs.size();
        layout.lines.push_back(line);
        // Overwritten on each line, so the last one stands. The pen includes trailing spaces, so
        // the caret moves on after a typed space.
        layout.caret = {std::round(pen), baseline + m.descender};
        baseline -= step;
    }
    layout.caretHeight = m.ascender - m.descender;
    return layout;
}

}  // namespace sanctuary
