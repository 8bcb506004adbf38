#pragma once

#include <string>

namespace sanctuary {

class Engine;

// The state of every loaded scene as JSON: frame, time, active scene, and per
// scene its entities (name, tag, layer, active flags, local and world pose,
// components with their enabled flag and fields, children).
class SceneDump {
public:
    // Pretty-printed JSON text.
    static std::string write(Engine& engine);
    // Writes the dump to `path`; false (and an error logged) when the file cannot be written.
    static bool writeFile(Engine& engine, const std::string& path);
};

}  // namespace sanctuary
