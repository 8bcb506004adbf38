// Settings files of any shape: read, or reported and skipped.
#include "FuzzSupport.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sanctuary;
    std::string path = (fuzz::scratchFolder() / "settings.json").string();
    if (!FileSystem::writeText(path, fuzz::text(data, size))) std::abort();
    Log quiet;
    Settings settings;
    settings.loadFile(path, quiet);
    return 0;
}
