#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sanctuary {

// Pixels read back from a frame: RGBA8, rows from the top of the picture down.
struct PixelImage {
    int width = 0;   // pixels
    int height = 0;  // pixels
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
};

// An OpenGL 3.3 core context, either on an SDL window or off-screen (EGL with no
// window system at all: Mesa's software rasteriser works without any display).
// Functions are reached through libepoxy. One context per thread; every call
// except the constructors needs the context current on the calling thread, which
// the constructors leave it. Drawing goes to `bindDrawTarget()`: the window's
// back buffer, or the off-screen colour + depth framebuffer.
class GlContext {
public:
    // An off-screen context drawing into a width x height framebuffer; nullptr and
    // `error` set when EGL or GL 3.3 core is not available.
    static std::unique_ptr<GlContext> createOffscreen(int width, int height, std::string* error = nullptr);
    // A context on an SDL window (an `SDL_Window*` created with SDL_WINDOW_OPENGL);
    // `vsync` asks for swaps paced by the display. nullptr and `error` set on failure.
    static std::unique_ptr<GlContext> createForWindow(void* sdlWindow, bool vsync, std::string* error = nullptr);

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool offscreen() const { return offscreen_; }
    // The size of the draw target in pixels (the window's drawable size).
    int width() const { return width_; }
    int height() const { return height_; }
    // The GL_RENDERER string (e.g. "llvmpipe (LLVM ...)").
    std::string rendererName() const;

    // Makes this context current on the calling thread; false when that fails.
    bool makeCurrent();
    // Off-screen: reallocates the framebuffer at the new size (>= 1). On a window:
    // takes the window's drawable size again (call after the window was resized).
    void resize(int width, int height);
    // Binds the framebuffer that frames are drawn into and sets the full viewport.
    void bindDrawTarget();
    // The name of that framebuffer (0 for a window's back buffer).
    unsigned drawFramebuffer() const { return framebuffer_; }
    // Ends a frame: swaps the window's buffers (waiting for vsync when asked), or
    // finishes the off-screen drawing.
    void present();
    // The pixels of the draw target as drawn so far (call before `present` on a
    // window, whose back buffer is undefined after a swap).
    PixelImage readPixels();

    // Writes an image as a PNG file; false and `error` set when the file cannot be written.
    static bool writePng(const std::string& path, const PixelImage& image, std::string* error = nullptr);

private:
    GlContext() = default;
    bool createFramebuffer(int width, int height, std::string* error);
    void destroyFramebuffer();

    bool offscreen_ = false;
    int width_ = 0;
    int height_ = 0;
    unsigned framebuffer_ = 0;
    unsigned colourBuffer_ = 0;
    unsigned depthBuffer_ = 0;
    // EGL (off-screen) or SDL (window) handles, kept opaque here.
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    void* eglSurface_ = nullptr;
    void* sdlWindow_ = nullptr;
    void* sdlContext_ = nullptr;
};

}  // namespace sanctuary
