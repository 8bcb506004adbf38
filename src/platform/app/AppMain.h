#pragma once

namespace sanctuary {

// The app's entry point: parses the command line and runs the build list from
// index 0. Returns the process exit code (0 ok, 1 run failure, 2 bad arguments or script).
int runApp(int argc, char** argv);

}  // namespace sanctuary
