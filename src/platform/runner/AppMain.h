#pragma once

#include <functional>

namespace sanctuary {

class ComponentRegistry;

// The app's entry point: parses the command line, registers the app's component
// types through `registerTypes` and runs the build list from index 0. Returns the
// process exit code (0 ok, 1 run failure, 2 bad arguments or script).
int runApp(int argc, char** argv, const std::function<void(ComponentRegistry&)>& registerTypes);

}  // namespace sanctuary
