#pragma once

// Shared set-up of the fuzz targets: one engine per fuzzing process, and a
// private scratch folder.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "main/registerComponentTypes.h"
#include "platform/engine/Engine.h"

namespace sanctuary::fuzz {

// A folder of this process's own, made on first use.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("sanctuary-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return path;
    }();
    return folder;
}

// One engine for the whole run, with the shipped assets and every component type.
inline Engine& engine() {
    static Engine* instance = [] {
        EngineOptions options;
        options.assetsDirectory = std::string(SANCTUARY_SOURCE_DIR) + "/assets";
        options.dataDirectory = (scratchFolder() / "data").string();
        options.registerTypes = registerComponentTypes;
        return new Engine(options);  // lives as long as the process
    }();
    return *instance;
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace sanctuary::fuzz
