#pragma once

#include <memory>
#include <string>

namespace sanctuary {

class GlContext;
class Runtime;
class SceneRenderer;
class UiRenderer;

// Draws the app's frames: the 3D world, then the UI canvases on top, into a
// window's GL context or an off-screen one, and saves pictures of them.
class FramePresenter {
public:
    // On an SDL window (created with an OpenGL surface); nullptr and `error` set on failure.
    static std::unique_ptr<FramePresenter> forWindow(Runtime& runtime, void* sdlWindow, bool vsync, std::string* error);
    // Off-screen, `width` x `height` pixels (no display needed).
    static std::unique_ptr<FramePresenter> offscreen(Runtime& runtime, int width, int height, std::string* error);
    ~FramePresenter();

    // Draws the current state of the loaded scenes.
    void draw();
    // Shows the frame drawn (swaps a window's buffers, waiting for vsync when asked).
    void present();
    // Takes the window's new drawable size (or the new off-screen size).
    void resize(int width, int height);
    // Draws the current state and writes it as a PNG; false and `error` set on failure.
    bool screenshot(const std::string& path, std::string* error);
    GlContext& context() { return *context_; }

private:
    FramePresenter(Runtime& runtime, std::unique_ptr<GlContext> context);

    Runtime& runtime_;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace sanctuary
