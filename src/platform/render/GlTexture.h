#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sanctuary {

// A decoded picture: RGBA8, rows from the top of the picture down.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A 2-D OpenGL texture: RGBA pictures (PNG, JPEG through stb_image) or one
// channel of coverage (glyph atlases). Row 0 of the uploaded data is texture
// coordinate v = 0. Needs a current GL 3.3 context for everything except the
// decode functions; deleting it deletes the GL texture, so it must go while
// the context is current.
class GlTexture {
public:
    enum class Format { Rgba8, R8 };

    // Pictures larger than this on either side are refused before decoding.
    static constexpr int maxPictureSide = 8192;

    // Decodes a PNG or JPEG file (CPU only); false and `error` naming the file when it cannot.
    static bool decodeFile(const std::string& path, DecodedImage& out, std::string& error);
    static bool decodeMemory(const std::uint8_t* bytes, size_t size, DecodedImage& out, std::string& error);

    // A texture of the file's picture; nullptr and `error` when it cannot be read.
    static std::unique_ptr<GlTexture> fromFile(const std::string& path, std::string& error);
    // A texture of the PNG or JPEG picture in `bytes`; nullptr and `error` when it cannot be decoded.
    static std::unique_ptr<GlTexture> fromBytes(const std::uint8_t* bytes, size_t size, std::string& error);
    // A texture of `width` x `height` (>= 1) RGBA8 texels, rows from the top.
    static std::unique_ptr<GlTexture> fromPixels(int width, int height, const std::uint8_t* rgba);
    // An empty texture of `width` x `height` (>= 1) texels.
    static std::unique_ptr<GlTexture> create(int width, int height, Format format);

    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Replaces the whole picture; reallocates when the size changed. `data` holds
    // width * height texels of the texture's format.
    void upload(int width, int height, const std::uint8_t* data);
    // Binds the texture to texture unit `unit`.
    void bind(int unit = 0) const;

    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }

private:
    GlTexture() = default;

    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Rgba8;
};

}  // namespace sanctuary
