/*
 * Opens an SDL window fit for OpenGL 3.3 core and feeds its events to the input router. `open`
 * sets up SDL and takes the first size; after that `pumpEvents` drains the queue, passing mouse,
 * touch, key and text events on and refreshing the size when the window changes. `updateSize`
 * keeps the router and the input's Screen on the same pixel size, and `takeResized` tells the
 * caller once that it changed.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/input/Input.h"

namespace sanctuary {

// Returns nullptr on failure, with the reason in `error` when that is given.
std::unique_ptr<Window> Window::open(const WindowOptions& options, Input& input, EventSystem* events, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    // Without a display to talk to, say so before the video drivers print their own complaints.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A variable set to an empty string counts as unset. Naming a driver in SDL_VIDEODRIVER gets
    // past this check without a display.
    if ((!x11 || !*x11) && (!wayland || !*wayland) && (!driver || !*driver)) return fail("no DISPLAY or WAYLAND_DISPLAY is set");
    // Mouse events are ours to map; SDL must not turn touches into mouse moves or back.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SDL_GetError());
    std::unique_ptr<Window> window(new Window(input, events));
    // SDL reads these attributes when it creates the window, so they must be set before that call.
    // No context is created here.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdl = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!sdl) {
        // Copied before the shutdown, since SDL's error text lives in a buffer that later SDL
        // calls may overwrite.
        std::string message = SDL_GetError();
        // `window_` is not assigned yet and the destructor cleans up only when it is set, so this
        // path must undo the subsystem start itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(message);
    }
    window->window_ = sdl;
    SDL_StartTextInput();
    window->updateSize();
    // The first measurement is not a resize, so `takeResized` reports only later changes.
    window->resized_ = false;
    return window;
}

Window::~Window() {
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void Window::updateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    // Falls back to the size in window points when the drawable reports none.
    if (w < 1 || h < 1) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    // Only set here, never cleared, so several changes before the next `takeResized` count as one.
    if (w != width_ || h != height_) resized_ = true;
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    router_.setSize(width_, height_);
    Screen& screen = input_.screen();
    screen.width = width_;
    screen.height = height_;
    // A desktop window is "held" the way its shape says.
    screen.deviceOrientation = width_ >= height_ ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
    // Comes last, once the new size and orientation are in place.
    screen.followDevice();
}

// Reading clears the flag, so only one caller sees a given change.
bool Window::takeResized() {
    const bool was = resized_;
    resized_ = false;
    return was;
}

std::string Window::keyLabel(int code) {
    // Relies on SDL's letter codes being consecutive: SDLK_c is 2 past SDLK_a and gives "C".
    if (code >= SDLK_a && code <= SDLK_z) return std::string(1, static_cast<char>('A' + (code - SDLK_a)));
    if (code >= SDLK_0 && code <= SDLK_9) return std::string(1, static_cast<char>('0' + (code - SDLK_0)));
    switch (code) {
        case SDLK_ESCAPE: return "Escape";
        case SDLK_SPACE: return "Space";
        // The keypad's Enter shares the label, so the two keys cannot be told apart further on.
        case SDLK_RETURN: case SDLK_KP_ENTER: return "Return";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_TAB: return "Tab";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        default: break;
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) return "F" + std::to_string(code - SDLK_F1 + 1);
    // Keys without a label come out as an empty string.
    return "";
}

// Returns false once a quit event was seen, but still handles the rest of the queue first.
bool Window::pumpEvents() {
    bool open = true;
    SDL_Event e;
    // Window coordinates of mouse events are in window points; the drawable may be larger (high DPI).
    int pointsW = 1, pointsH = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &pointsW, &pointsH);
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(pointsW, 1));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(pointsH, 1));
    // Scales points to pixels: an 800 x 600 window with a 1600 x 1200 drawable turns (100, 50)
    // into (200, 100). y still counts down from the top.
    auto at = [&](int x, int y) { return Vector2{static_cast<float>(x) * sx, static_cast<float>(y) * sy}; };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) updateSize();
                // Releases made while another window has the focus may not arrive here, so held
                // input would otherwise stay down.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) router_.releaseAll();
                break;
            case SDL_MOUSEMOTION:
                // Skips mouse events SDL derives from touches, which already arrive as finger
                // events.
                if (e.motion.which != SDL_TOUCH_MOUSEID) router_.mouseMove(at(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // SDL numbers the middle button 2 and the right one 3; here right is 1 and middle
                // 2. Other buttons become -1 and are dropped.
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                if (button >= 0) {
                    // Passed on before the button itself, so the router knows the Ctrl state when
                    // the press or release arrives.
                    router_.mirrorModifier((SDL_GetModState() & KMOD_CTRL) != 0);
                    router_.mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, at(e.button.x, e.button.y));
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                // With a flipped (natural) scroll direction SDL reports opposite signs; this turns
                // them back.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                router_.wheel({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
                break;
            }
            // SDL gives finger positions as 0..1 fractions of the window, so they skip the pixel
            // scaling used for the mouse.
            case SDL_FINGERDOWN: router_.fingerDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}); break;
            case SDL_FINGERMOTION: router_.fingerMove(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}); break;
            case SDL_FINGERUP: router_.fingerUp(e.tfinger.fingerId); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The label follows the keyboard layout, not the key's position. Auto-repeat is
                // not filtered, so a held key reports down repeatedly.
                router_.key(keyLabel(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            // Typed characters come as UTF-8 apart from key events, with layout, Shift and dead
            // keys already applied.
            case SDL_TEXTINPUT: router_.text(e.text.text); break;
            default: break;
        }
    }
    return open;
}

}  // namespace sanctuary
