/*
 * Sets up OpenGL 3.3 core either off-screen through EGL or on an SDL window, and offers the same
 * drawing calls for both. Off-screen pictures land in a framebuffer object made here; for a window
 * framebuffer_ stays 0, which is the window's own buffer. A frame runs from bindDrawTarget through
 * the drawing to present, and on a window readPixels belongs before present because it reads the
 * back buffer. The GL calls act on whichever context is current, so makeCurrent must come first
 * when several exist.
 */
#include "platform/render/GlContext.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace sanctuary {

namespace {

// Accepts a null error for callers that want no text. The constant false lets bool functions
// return the call directly, while the factories return nullptr themselves.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Reading the EGL error also clears it, so this has to run before any other EGL call.
std::string eglErrorText(const char* what) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buffer;
}

// Matches whole names in a space-separated list. A plain strstr would find "EGL_KHR_surface"
// inside "EGL_KHR_surfaceless_context"; here the character after the match must be a space or the
// end.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        // The order matters: at[-1] is read only once at is known not to be the start of the list.
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// A display with no window system behind it: Mesa's surfaceless platform first,
// then the default display (which may still need a pbuffer surface).
EGLDisplay openHeadlessDisplay(bool* surfaceless) {
    // Asking without a display returns the client extensions, or null where EGL cannot list them,
    // which hasExtension treats as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    *surfaceless = false;
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
            *surfaceless = true;
            return display;
        }
    }
    // Reached when the surfaceless platform is missing or does not start. The flag is still false,
    // so the caller asks for a pbuffer-capable configuration.
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

// Needs a current context, as glGetIntegerv asks that one. Starting from 0.0, a query that writes
// nothing counts as too old; 3.2 fails and 4.0 passes on its major number alone.
bool hasGl33() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= 3);
}

}  // namespace

// Each EGL handle is stored in the object as soon as it exists, so an early return frees it
// through the destructor. The order is fixed: display, API, configuration, context, optional
// surface, make current, and only then GL calls.
std::unique_ptr<GlContext> GlContext::createOffscreen(int width, int height, std::string* error) {
    if (width < 1 || height < 1) {
        fail(error, "off-screen size must be at least 1x1");
        return nullptr;
    }
    std::unique_ptr<GlContext> context(new GlContext());
    context->offscreen_ = true;
    bool surfaceless = false;
    EGLDisplay display = openHeadlessDisplay(&surfaceless);
    if (display == EGL_NO_DISPLAY) {
        fail(error, "no EGL display could be opened for off-screen drawing");
        return nullptr;
    }
    context->eglDisplay_ = display;
    // EGL creates OpenGL ES contexts unless told otherwise, so desktop OpenGL is chosen before the
    // context is made.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        fail(error, eglErrorText("eglBindAPI(OpenGL)"));
        return nullptr;
    }
    // A surface type of 0 sets no condition, which suits a display without surfaces; otherwise the
    // configuration must support pbuffers.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        fail(error, "no EGL configuration for desktop OpenGL");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext eglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT) {
        fail(error, eglErrorText("creating an OpenGL 3.3 core context"));
        return nullptr;
    }
    context->eglContext_ = eglContext;
    // With this extension a context can be made current without any surface.
    const bool noSurfaceNeeded = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!noSurfaceNeeded) {
        // One pixel is enough: drawing goes to the framebuffer object, and this surface only gives
        // eglMakeCurrent something to bind.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            fail(error, eglErrorText("creating a pbuffer surface"));
            return nullptr;
        }
        context->eglSurface_ = surface;
    }
    if (!context->makeCurrent()) {
        fail(error, eglErrorText("eglMakeCurrent"));
        return nullptr;
    }
    if (!hasGl33()) {
        fail(error, "the OpenGL context is older than 3.3");
        return nullptr;
    }
    if (!context->createFramebuffer(width, height, error)) return nullptr;
    return context;
}

std::unique_ptr<GlContext> GlContext::createForWindow(void* sdlWindow, bool vsync, std::string* error) {
    if (!sdlWindow) {
        fail(error, "no window to draw on");
        return nullptr;
    }
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    // SDL reads these attributes while creating the context, so they are set before that call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GLContext sdlContext = SDL_GL_CreateContext(window);
    if (!sdlContext) {
        fail(error, std::string("creating an OpenGL 3.3 core context failed: ") + SDL_GetError());
        return nullptr;
    }
    // From here on the object owns the SDL context, and the failures below delete it through the
    // destructor. The window is only borrowed and is not destroyed with it.
    std::unique_ptr<GlContext> context(new GlContext());
    context->sdlWindow_ = window;
    context->sdlContext_ = sdlContext;
    if (!context->makeCurrent()) {
        fail(error, std::string("making the window's context current failed: ") + SDL_GetError());
        return nullptr;
    }
    if (!hasGl33()) {
        fail(error, "the OpenGL context is older than 3.3");
        return nullptr;
    }
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Set explicitly, since the driver's default interval may not be 0.
    if (!vsync) SDL_GL_SetSwapInterval(0);
    int width = 0, height = 0;
    // The drawable size is in pixels and can be larger than the window size on a high-density
    // display.
    SDL_GL_GetDrawableSize(window, &width, &height);
    context->width_ = width;
    context->height_ = height;
    return context;
}

GlContext::~GlContext() {
    if (eglContext_ || sdlContext_) {
        // Deleting GL objects acts on the current context, which may be another one by now, so
        // this one is made current first.
        makeCurrent();
        destroyFramebuffer();
    }
    if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
    if (eglDisplay_) {
        EGLDisplay display = eglDisplay_;
        // EGL puts off destroying a context or surface that is still current, so they are released
        // before the destroy calls.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (eglSurface_) eglDestroySurface(display, eglSurface_);
        if (eglContext_) eglDestroyContext(display, eglContext_);
        // The display is shared by every context of the process; it stays initialised.
    }
}

std::string GlContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null when no context is current, and building a string from null is
    // undefined.
    return name ? name : "";
}

// An SDL context takes precedence; with neither kind the answer is false. The same EGL surface
// serves drawing and reading.
bool GlContext::makeCurrent() {
    if (sdlContext_) return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(sdlWindow_), static_cast<SDL_GLContext>(sdlContext_)) == 0;
    if (!eglContext_) return false;
    EGLSurface surface = eglSurface_ ? eglSurface_ : EGL_NO_SURFACE;
    return eglMakeCurrent(eglDisplay_, surface, surface, eglContext_) == EGL_TRUE;
}

// Needs this context current and no framebuffer held, because the new names overwrite the old
// ones.
bool GlContext::createFramebuffer(int width, int height, std::string* error) {
    glGenRenderbuffers(1, &colourBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // Depth and stencil share one packed buffer, which is why it is attached at the combined
    // attachment point below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        destroyFramebuffer();
        return fail(error, "the off-screen framebuffer is incomplete");
    }
    // The size is recorded only after the completeness check, so a failed attempt leaves the old
    // values.
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    return true;
}

void GlContext::destroyFramebuffer() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colourBuffer_) glDeleteRenderbuffers(1, &colourBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    // Zeroed names make a repeated call do nothing.
    framebuffer_ = colourBuffer_ = depthBuffer_ = 0;
}

void GlContext::resize(int width, int height) {
    // A window decides its own size, so the arguments are ignored and the drawable size is read
    // again.
    if (!offscreen_) {
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(sdlWindow_), &width_, &height_);
        return;
    }
    // Empty or unchanged sizes are skipped; rebuilding for the same size would throw away the
    // picture.
    if (width < 1 || height < 1 || (width == width_ && height == height_)) return;
    destroyFramebuffer();
    createFramebuffer(width, height, nullptr);
}

void GlContext::bindDrawTarget() {
    // Binding also undoes any other framebuffer a drawing pass left bound, and the viewport is set
    // again for the same reason.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

// Off-screen there is nothing to swap, so glFinish waits until the drawing is complete instead.
void GlContext::present() {
    if (sdlContext_)
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(sdlWindow_));
    else
        glFinish();
}

PixelImage GlContext::readPixels() {
    PixelImage image;
    if (width_ < 1 || height_ < 1) return image;
    image.width = width_;
    image.height = height_;
    // The cast comes first so that the product is computed in size_t and not in int.
    image.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Only the window's framebuffer has a back buffer; the off-screen one reads its colour
    // attachment by default.
    if (!offscreen_) glReadBuffer(GL_BACK);
    // Alignment 1 rules out padding between rows, which the width * 4 stride below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows run bottom-up; pictures top-down.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from the outside in. With height 5 it exchanges 0 with 4 and 1 with 3, and row 2
    // stays in place.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = image.rgba.data() + top * rowBytes;
        std::uint8_t* b = image.rgba.data() + bottom * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return image;
}

bool GlContext::writePng(const std::string& path, const PixelImage& image, std::string* error) {
    // The buffer must hold at least four bytes per pixel, so a 2x2 picture needs 16; a shorter one
    // would be read past its end.
    if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
        return fail(error, "no picture to write to " + path);
    // The last argument is the distance between rows in bytes, and a result of 0 means the file
    // was not written.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return fail(error, "could not write the PNG file " + path);
    return true;
}

}  // namespace sanctuary
