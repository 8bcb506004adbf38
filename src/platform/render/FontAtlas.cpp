/*
 * Turns text into positioned glyphs and keeps their coverage bitmaps packed in one image. The
 * glyph indices from shape go to glyph with the same pixel size; it rasterises on first request
 * and later answers from a map. Both work on one FreeType face with a single current size, so
 * setSize runs before the face is used. A full image is emptied and refilled, so positions kept by
 * a caller must be fetched again once resetCount changes.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace sanctuary {

namespace {

// Limit for the atlas height, which reaches it from 256 in four doublings; the width stays as it
// was.
constexpr int maxAtlasSize = 4096;

int clampSize(int pixelSize) { return std::clamp(pixelSize, 1, 512); }

}  // namespace

struct FontAtlas::Library {
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;

    // Releases in reverse order of creation, because the HarfBuzz font uses the face and the face
    // belongs to the FreeType library. The null checks let open give up halfway and still free
    // what it had made.
    ~Library() {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (ft) FT_Done_FreeType(ft);
    }
};

std::unique_ptr<FontAtlas> FontAtlas::open(const std::string& path, std::string& error) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->lib_ = std::make_unique<Library>();
    Library& lib = *atlas->lib_;
    if (FT_Init_FreeType(&lib.ft) != 0) {
        error = "cannot start FreeType";
        return nullptr;
    }
    if (FT_New_Face(lib.ft, path.c_str(), 0, &lib.face) != 0) {
        error = "cannot read the font \"" + path + "\"";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(lib.face)) {
        error = "the font \"" + path + "\" is not scalable";
        return nullptr;
    }
    atlas->path_ = path;
    // The face gets a size before the HarfBuzz font is built from it. As that font is still null
    // here, setSize skips its notification.
    atlas->setSize(16);
    lib.font = hb_ft_font_create_referenced(lib.face);
    lib.buffer = hb_buffer_create();
    atlas->pixels_.assign(static_cast<size_t>(atlas->width_ * atlas->height_), 0);
    return atlas;
}

std::string FontAtlas::findFont(const std::vector<std::string>& candidates) {
    // With an error code, a path that cannot be examined counts as not found instead of throwing.
    std::error_code ec;
    for (const std::string& c : candidates)
        if (!c.empty() && std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

std::vector<std::string> FontAtlas::defaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"};
}

FontAtlas::~FontAtlas() = default;

void FontAtlas::setSize(int pixelSize) {
    pixelSize = clampSize(pixelSize);
    // currentSize_ starts at 0, below the clamped range, so the first call does set the face.
    if (pixelSize == currentSize_) return;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(lib_->face, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
    // HarfBuzz reads the size from the FreeType face; it must be told it changed.
    if (lib_->font) hb_ft_font_changed(lib_->font);
}

std::vector<ShapedGlyph> FontAtlas::shape(std::string_view utf8, int pixelSize) {
    setSize(pixelSize);
    hb_buffer_t* buffer = lib_->buffer;
    // One buffer serves all calls; the reset drops the previous text and its properties.
    hb_buffer_reset(buffer);
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    // Direction, script and language are derived from the text itself, since none are passed in.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(lib_->font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> out(count);
    // After shaping, codepoint holds a glyph index, not a character. An advance of 640 becomes 10
    // pixels.
    for (unsigned i = 0; i < count; ++i) {
        // Positions come in 26.6 fixed point.
        out[i] = {info[i].codepoint, pos[i].x_advance / 64.0f, pos[i].x_offset / 64.0f, pos[i].y_offset / 64.0f,
                  info[i].cluster};
    }
    return out;
}

FontMetrics FontAtlas::metrics(int pixelSize) {
    setSize(pixelSize);
    const FT_Size_Metrics& m = lib_->face->size->metrics;
    return {m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
}

const AtlasGlyph& FontAtlas::glyph(uint32_t glyphIndex, int pixelSize) {
    // Clamping before the key is built lets sizes 600 and 512 share one entry.
    pixelSize = clampSize(pixelSize);
    auto key = std::make_pair(pixelSize, glyphIndex);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    setSize(pixelSize);
    AtlasGlyph g;
    // A glyph that fails to load, is empty or finds no room is still stored with zero size, so
    // later requests do not try it again.
    if (FT_Load_Glyph(lib_->face, glyphIndex, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = lib_->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = static_cast<float>(slot->bitmap_left);
        g.top = static_cast<float>(slot->bitmap_top);
        const int w = static_cast<int>(bitmap.width);
        const int h = static_cast<int>(bitmap.rows);
        if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // This may empty glyphs_, so the new entry is inserted only afterwards; put in
            // earlier, it could be wiped.
            auto [x, y] = place(w, h);
            if (x >= 0) {
                // Rows are copied one at a time because the bitmap's pitch and the atlas width
                // differ.
                for (int row = 0; row < h; ++row)
                    std::memcpy(&pixels_[static_cast<size_t>((y + row) * width_ + x)],
                                bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, static_cast<size_t>(w));
                g.x = x;
                g.y = y;
                g.width = w;
                g.height = h;
                ++version_;
            }
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

// Fills shelves from left to right and top to bottom, with one pixel between neighbours so
// filtering does not mix them.
std::pair<int, int> FontAtlas::place(int w, int h) {
    if (w + 2 > width_ || h + 2 > maxAtlasSize) return {-1, -1};
    // With shelfX_ at 1000, a glyph 30 wide would need 1031 of 1024 columns, so a new shelf starts
    // below the tallest glyph of this one.
    if (shelfX_ + w + 1 > width_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + 1 > height_) {
        if (height_ >= maxAtlasSize) {
            // Full: start over. Glyphs placed before are forgotten and drawn again on use.
            glyphs_.clear();
            std::fill(pixels_.begin(), pixels_.end(), 0);
            shelfX_ = shelfY_ = 1;
            shelfHeight_ = 0;
            ++version_;
            ++resets_;
            // No further test is needed: the check at the top ensured that h fits an empty atlas
            // of full height.
            break;
        }
        // Growing downwards keeps every placed glyph where it is.
        height_ *= 2;
        // The row length is unchanged, so resizing only appends blank rows.
        pixels_.resize(static_cast<size_t>(width_ * height_), 0);
        ++version_;
    }
    std::pair<int, int> spot{shelfX_, shelfY_};
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return spot;
}

}  // namespace sanctuary
