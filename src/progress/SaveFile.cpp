/*
 * Reads and writes two progress records as keys of one shared JSON file. The public overloads wrap
 * their record in a describe callback, so the same JsonObjectFile calls serve both types. A load
 * clears leftover temporaries before it reads, and a save makes sure the folder exists before it
 * writes.
 */
#include "progress/SaveFile.h"

#include <stdexcept>

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Fields.h"
#include "platform/scene/JsonObjectFile.h"
#include "progress/NewPlayerData.h"
#include "progress/PlayerData.h"

namespace sanctuary {

namespace {

// The callback keeps a reference, not a copy, so it must not be used after the record is gone.
template <class R>
JsonObjectFile::Describe describing(R& record) {
    return [&record](Fields& f) { record.describe(f); };
}

void writeRecord(const SaveFile& file, const JsonObjectFile::Describe& record, Log& log) {
    std::string error;
    if (!FileSystem::directoryExists(file.folder()) && !FileSystem::createDirectory(file.folder(), &error))
        throw JsonObjectFile::Error(error);
    // Scratch records give the shared layout: the award keys first, then the dot list.
    PlayerData awardLayout;
    NewPlayerData dotLayout;
    // Stays empty unless an unreadable old file was set aside under a new name.
    std::string keptAs;
    JsonObjectFile::write(file.path(), record, {describing(awardLayout), describing(dotLayout)}, &keptAs);
    if (!keptAs.empty()) log.warning("Save file {0} could not be read; kept it as {1}", file.path(), keptAs);
}

}  // namespace

bool SaveFile::exists() const { return FileSystem::fileExists(path()); }

bool SaveFile::load(PlayerData& record) const {
    FileSystem::removeStaleTemporaries(path());
    return JsonObjectFile::read(path(), describing(record));
}

bool SaveFile::load(NewPlayerData& record) const {
    FileSystem::removeStaleTemporaries(path());
    return JsonObjectFile::read(path(), describing(record));
}

void SaveFile::save(PlayerData& record, Log& log) const { writeRecord(*this, describing(record), log); }

void SaveFile::save(NewPlayerData& record, Log& log) const { writeRecord(*this, describing(record), log); }

}  // namespace sanctuary
