#pragma once

#include <memory>
#include <string>

#include "platform/window/WindowInput.h"

namespace sanctuary {

class EventSystem;
class Input;

// How the app's window opens.
struct WindowOptions {
    int width = 1280;   // pixels, >= 64
    int height = 720;   // pixels, >= 64
    bool fullscreen = false;  // the desktop's size, without borders
    bool resizable = true;
    std::string title = "Sanctuary";
};

// The app's SDL window with its events: input goes to the engine's Input (and
// typed text to the UI's EventSystem) through WindowInput, and the engine's
// Screen follows the window's size and orientation. Main thread only.
class Window {
public:
    // Opens the window (with an OpenGL-capable surface); nullptr and `error` set
    // when no display can be reached or the window cannot be made.
    static std::unique_ptr<Window> open(const WindowOptions& options, Input& input, EventSystem* events,
                                        std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the events waiting; false once the user asked to close the window.
    bool pumpEvents();
    // The SDL_Window, for the GL context.
    void* handle() const { return window_; }
    // The drawable size in pixels (what the Screen reports).
    int width() const { return width_; }
    int height() const { return height_; }
    // The mapping of this window's mouse, touches and keys into the engine.
    WindowInput& input() { return router_; }
    // True when the drawable size changed since the last call.
    bool takeResized();

    // The engine's label for an SDL key code ("A", "Space", "LeftControl"), or "".
    static std::string keyLabel(int sdlKeycode);

private:
    Window(Input& input, EventSystem* events) : input_(input), router_(input, events) {}
    void updateSize();

    Input& input_;
    WindowInput router_;
    void* window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool resized_ = false;
};

}  // namespace sanctuary
