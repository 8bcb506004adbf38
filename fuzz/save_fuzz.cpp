// Save-file bytes of any shape. A readable file's records save and read back
// the same; an unreadable one makes loads throw the save file's error, and the
// next save sets its bytes aside untouched before writing a fresh file.
#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "progress/NewPlayerData.h"
#include "progress/PlayerData.h"
#include "progress/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sanctuary;
    namespace fs = std::filesystem;
    fs::path root = fuzz::scratchFolder() / "save";
    fs::remove_all(root);
    SaveFile file(root.string());
    fs::create_directories(file.folder());
    std::string bytes = fuzz::text(data, size);
    if (!FileSystem::writeText(file.path(), bytes)) std::abort();

    Log quiet;
    PlayerData award;
    NewPlayerData dots;
    bool readable = true;
    try {
        file.load(award);
        file.load(dots);
    } catch (const SaveFile::Error&) {
        readable = false;
    }
    if (readable) {
        file.save(award, quiet);
        std::string first = FileSystem::readText(file.path()).value_or("<missing>");
        PlayerData again;
        NewPlayerData againDots;
        file.load(again);
        file.load(againDots);
        file.save(again, quiet);
        file.save(againDots, quiet);
        if (FileSystem::readText(file.path()).value_or("<missing>") != first) std::abort();
    } else {
        PlayerData fresh;
        file.save(fresh, quiet);
        if (FileSystem::readText(file.path() + ".unreadable").value_or("<missing>") != bytes) std::abort();
        PlayerData back;
        file.load(back);  // the fresh file is readable: this must not throw
    }
    return 0;
}
