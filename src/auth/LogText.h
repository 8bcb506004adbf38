#pragma once

#include <string>
#include <string_view>

namespace sanctuary::auth {

// `text` safe for a one-line log: control characters, DEL and the backslash
// become "\xNN" escapes, so outside text can never start a line of its own.
std::string escapeForLog(std::string_view text);

}  // namespace sanctuary::auth
