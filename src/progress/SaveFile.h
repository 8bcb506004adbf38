#pragma once

#include <string>

#include "platform/scene/JsonObjectFile.h"

namespace sanctuary {

class Log;
class PlayerData;
struct NewPlayerData;

// The save file "game_save/playerData.json" in the persistent data folder: one
// compact JSON object holding the award record's keys and/or "dotList".
//
// Both records share the file: a save replaces only its own record's keys and
// keeps the other's (and any unknown keys), written in the order award keys,
// "dotList", then the rest. A save writes a temporary file beside the old one,
// flushes it and renames it over (then flushes the folder), so a crash never
// leaves a half-written file. The temporary file ("playerData.json.tmp-<pid>")
// of a process killed mid-save is removed by the next load or save.
// A file that cannot be read (bad JSON, a key of the wrong type) makes loads
// throw SaveFile::Error naming the file; the next save moves it aside as
// "playerData.json.unreadable" (or ".unreadable.2", ...) and logs a warning
// before writing a fresh file, so nothing is destroyed silently.
class SaveFile {
public:
    // A save or load that failed; the message names the file (and the key).
    using Error = JsonObjectFile::Error;

    static constexpr const char* folderName = "game_save";
    static constexpr const char* fileName = "playerData.json";

    explicit SaveFile(std::string persistentDataPath) : root_(std::move(persistentDataPath)) {}

    // <persistent>/game_save
    std::string folder() const { return root_ + "/" + folderName; }
    // <persistent>/game_save/playerData.json
    std::string path() const { return folder() + "/" + fileName; }
    bool exists() const;

    // Overwrite-reads the award record; false (record untouched) when there is no file.
    bool load(PlayerData& record) const;
    bool load(NewPlayerData& record) const;
    // Writes the record's keys, creating the folder when missing; warnings go to `log`.
    void save(PlayerData& record, Log& log) const;
    void save(NewPlayerData& record, Log& log) const;

private:
    std::string root_;
};

}  // namespace sanctuary
