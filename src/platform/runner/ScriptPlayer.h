#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LoadError.h"
#include "platform/core/Vector2.h"

namespace sanctuary {

class Engine;

// A script that cannot be read; the message names the file and the line.
class ScriptError : public LoadFailure {
public:
    using LoadFailure::LoadFailure;
};

// Plays a scripted session: timed raw touches, taps, drags, pinches, keys,
// mouse, UI clicks by path, typing into input fields, scene-bound calls and
// dumps. The format (JSON lines) is described in docs/runner.md. Each action runs
// at the start of the first frame whose game time has reached its "at".
class ScriptPlayer {
public:
    // Parses script text; throws ScriptError naming `origin` and the line.
    ScriptPlayer(Engine& engine, const std::string& text, const std::string& origin);
    ~ScriptPlayer();

    // Installs itself as the engine's input source.
    void attach();
    // Game time of the last action (the end of the last drag), seconds.
    double endTime() const { return endTime_; }
    // Actions that could not be carried out (a click on a missing element, ...).
    int failures() const { return failures_; }

    // Where "mouse" actions go: by default the engine's raw mouse; in a window,
    // the window's own mouse handling (so that the left button is a finger there,
    // as with a real mouse). Called with engine pixels, a button (-1 for a move
    // alone) and whether it went down.
    using MouseRoute = std::function<void(Vector2 at, int button, bool down)>;
    void setMouseRoute(MouseRoute route) { mouseRoute_ = std::move(route); }

private:
    struct Action;
    void run(double now);

    Engine& engine_;
    std::vector<std::unique_ptr<Action>> actions_;
    size_t next_ = 0;
    double endTime_ = 0;
    int failures_ = 0;
    MouseRoute mouseRoute_;
};

}  // namespace sanctuary
