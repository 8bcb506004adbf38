/*
 * Decodes PNG or JPEG bytes to RGBA8 on the CPU and puts pixels into GL textures. A file or a
 * block of bytes is decoded first, then fromPixels gets a texture from create and fills it through
 * upload. The size kept in the texture is that of the storage last allocated, and upload compares
 * against it to choose between new storage and overwriting in place.
 */
#include "platform/render/GlTexture.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <epoxy/gl.h>
#include <stb_image.h>

namespace sanctuary {

bool GlTexture::decodeMemory(const std::uint8_t* bytes, size_t size, DecodedImage& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "the picture is too large";
        return false;
    }
    // The header's size is checked before decoding, so a small file cannot ask
    // for gigabytes of pixels.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) &&
        (w > maxPictureSide || h > maxPictureSide)) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                std::to_string(maxPictureSide) + " on a side";
        return false;
    }
    // A header that could not be read passes the check above and is left to this call, which
    // supplies the reason. The final 4 asks for RGBA whatever the file holds; `channels` reports
    // the file's own count and must not be used to size the copy.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("not a readable PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool GlTexture::decodeFile(const std::string& path, DecodedImage& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": picture file not found";
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!decodeMemory(bytes.data(), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::unique_ptr<GlTexture> GlTexture::fromFile(const std::string& path, std::string& error) {
    DecodedImage image;
    if (!decodeFile(path, image, error)) return nullptr;
    return fromPixels(image.width, image.height, image.rgba.data());
}

std::unique_ptr<GlTexture> GlTexture::fromBytes(const std::uint8_t* bytes, size_t size, std::string& error) {
    DecodedImage image;
    if (!decodeMemory(bytes, size, image, error)) return nullptr;
    return fromPixels(image.width, image.height, image.rgba.data());
}

std::unique_ptr<GlTexture> GlTexture::fromPixels(int width, int height, const std::uint8_t* rgba) {
    auto texture = create(width, height, Format::Rgba8);
    texture->upload(width, height, rgba);
    return texture;
}

std::unique_ptr<GlTexture> GlTexture::create(int width, int height, Format format) {
    std::unique_ptr<GlTexture> texture(new GlTexture());
    texture->format_ = format;
    glGenTextures(1, &texture->id_);
    glBindTexture(GL_TEXTURE_2D, texture->id_);
    // Only level 0 is ever filled. GL's default minifying filter expects mipmaps, and without this
    // line the texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // At least 1 x 1 differs from the initial 0 x 0, so upload takes its allocating branch. With
    // null data the texels stay undefined until a later upload.
    texture->upload(width < 1 ? 1 : width, height < 1 ? 1 : height, nullptr);
    return texture;
}

GlTexture::~GlTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

void GlTexture::upload(int width, int height, const std::uint8_t* data) {
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows of one-byte texels are not 4-byte aligned in general.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format_ == Format::R8 ? GL_R8 : GL_RGBA8;
    const GLenum layout = format_ == Format::R8 ? GL_RED : GL_RGBA;
    // Null data with an unchanged size does nothing, so the old texels stay.
    if (width != width_ || height != height_) {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, layout, GL_UNSIGNED_BYTE, data);
        width_ = width;
        height_ = height;
    } else if (data) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, layout, GL_UNSIGNED_BYTE, data);
    }
    // Back to GL's initial value, for other uploads that rely on it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlTexture::bind(int unit) const {
    // The unit stays active afterwards, so a later upload binds its texture on this unit too.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace sanctuary
