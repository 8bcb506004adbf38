#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sanctuary {

// One glyph of a shaped run: the font's glyph index, where it sits relative to
// the pen and how far it moves the pen, in pixels; `cluster` is the byte offset
// in the shaped text of the character it came from.
struct ShapedGlyph {
    uint32_t glyph = 0;
    float xAdvance = 0;
    float xOffset = 0;
    float yOffset = 0;
    uint32_t cluster = 0;
};

// Where a rasterised glyph lies in the atlas (pixels, y down from the atlas's
// top row) and how it sits on the pen position: `left` to the right of the pen,
// `top` above the baseline. Empty glyphs (a space) have zero width and height.
struct AtlasGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float left = 0;
    float top = 0;
};

// Vertical measures of the font at one pixel size, in pixels (descender < 0).
struct FontMetrics {
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;
};

// A font opened with FreeType, shaped with HarfBuzz, and a one-channel glyph
// atlas that grows as glyphs of new sizes are drawn. CPU only: the renderer
// uploads `pixels()` whenever `version()` changed. Not thread-safe; the main
// thread owns it.
class FontAtlas {
public:
    // The font file at `path` (TrueType or OpenType); nullptr and `error` when it
    // cannot be read.
    static std::unique_ptr<FontAtlas> open(const std::string& path, std::string& error);
    // The first file of `candidates` that exists; empty when none does.
    static std::string findFont(const std::vector<std::string>& candidates);
    // Where the system's fonts packages put DejaVu Sans, most likely first.
    static std::vector<std::string> defaultFontPaths();

    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Shapes one line of UTF-8 text at `pixelSize` (> 0; clamped to 1..512).
    std::vector<ShapedGlyph> shape(std::string_view utf8, int pixelSize);
    FontMetrics metrics(int pixelSize);
    // The glyph at `pixelSize` in the atlas, rasterised on first use. The
    // reference holds until the next call.
    const AtlasGlyph& glyph(uint32_t glyphIndex, int pixelSize);

    // Atlas pixels, one byte of coverage each, `atlasWidth()` per row.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }
    // Changes whenever pixels were added or the atlas was rebuilt.
    int version() const { return version_; }
    // Counts the times a full atlas was emptied to make room: glyphs placed
    // before such a reset are no longer where they were.
    int resetCount() const { return resets_; }
    const std::string& path() const { return path_; }

private:
    struct Library;
    FontAtlas() = default;
    void setSize(int pixelSize);
    // A free spot of w x h pixels (with a pixel of padding); grows or resets the atlas when full.
    std::pair<int, int> place(int w, int h);

    std::unique_ptr<Library> lib_;
    std::string path_;
    int currentSize_ = 0;
    std::map<std::pair<int, uint32_t>, AtlasGlyph> glyphs_;  // by (size, glyph index)
    std::vector<uint8_t> pixels_;
    int width_ = 1024;
    int height_ = 256;
    int shelfX_ = 1;
    int shelfY_ = 1;
    int shelfHeight_ = 0;
    int version_ = 0;
    int resets_ = 0;
};

}  // namespace sanctuary
