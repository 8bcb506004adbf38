#pragma once

#include <string>

namespace sanctuary {

// Compiles a vertex and a fragment shader and links them into a program of the
// current GL context. 0 (and the compiler's or linker's message in `log`) when
// either fails; nothing is left behind then.
unsigned linkProgram(const char* vertex, const char* fragment, std::string& log);

}  // namespace sanctuary
