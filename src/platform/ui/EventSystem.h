#pragma once

namespace sanctuary {

class Engine;

// Routes pointer input to UI elements: the elements under a point, the
// pointer-over-UI test, clicks and scroll events. Runs once per frame before
// the every-frame hooks.
class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}
    void process();

private:
    Engine& engine_;
};

}  // namespace sanctuary
