/*
 * Lets several records keep their keys in one JSON file. Reading applies the file to one record
 * and rolls back if a key has the wrong type. Writing loads the existing file, tries every layout
 * record on it, moves it aside if that fails, merges in the new keys and puts them in layout order
 * before saving.
 */
#include "platform/scene/JsonObjectFile.h"

#include <set>

#include "platform/core/FileSystem.h"
#include "platform/scene/JsonFields.h"

namespace sanctuary {

namespace {

Json parseObject(const std::string& path, const std::string& text) {
    Json json;
    try {
        json = parseJson(text);
    } catch (const FieldError& e) {
        throw JsonObjectFile::Error(path + ": not valid JSON: " + e.what());
    }
    if (!json.is_object()) throw JsonObjectFile::Error(path + ": expected a JSON object");
    return json;
}

void readInto(const std::string& path, const Json& json, const JsonObjectFile::Describe& record) {
    // Read into a snapshot first so that a wrong key leaves the record as it was.
    Json before = Json::object();
    JsonFieldWriter snapshot(before);
    record(snapshot);
    try {
        // With no options set, asset and reference paths are checked for type but not loaded or
        // resolved.
        JsonFieldReader reader(json);
        record(reader);
    } catch (const FieldError& e) {
        JsonFieldReader restore(before);
        record(restore);
        throw JsonObjectFile::Error(path + ": " + e.what());
    }
}

std::string asidePath(const std::string& path) {
    std::string candidate = path + ".unreadable";
    // Stops at the first free name, so files kept earlier are not overwritten.
    for (int n = 2; FileSystem::fileExists(candidate); ++n) candidate = path + ".unreadable." + std::to_string(n);
    return candidate;
}

}  // namespace

bool JsonObjectFile::read(const std::string& path, const Describe& record) {
    if (!FileSystem::fileExists(path)) return false;
    std::string error;
    auto text = FileSystem::readText(path, &error);
    if (!text) throw Error(error);
    readInto(path, parseObject(path, *text), record);
    return true;
}

void JsonObjectFile::write(const std::string& path, const Describe& record, const std::vector<Describe>& layout,
                           std::string* keptAs) {
    Json existing = Json::object();
    if (FileSystem::fileExists(path)) {
        std::string error;
        auto text = FileSystem::readText(path, &error);
        bool readable = text.has_value();
        if (readable) {
            try {
                existing = parseObject(path, *text);
                // Every record sharing the file must be able to read it back.
                for (const Describe& d : layout) {
                    Json scratch = Json::object();
                    JsonFieldReader reader(existing);
                    // This fills the layout record from the file, which is why the layout must
                    // hold scratch instances and not live ones.
                    d(reader);
                }
            } catch (const std::exception&) {
                readable = false;
                existing = Json::object();
            }
        }
        if (!readable) {
            std::string aside = asidePath(path);
            // Must succeed before anything is written, or the write below would replace the only
            // copy of the unreadable text.
            if (!FileSystem::rename(path, aside, &error)) throw Error(error);
            if (keptAs) *keptAs = aside;
        }
    }

    Json own = Json::object();
    JsonFieldWriter writer(own);
    record(writer);
    // Replaces whole values: a nested object is not merged with the one in the file.
    for (auto& [key, value] : own.items()) existing[key] = value;

    Json out = Json::object();
    std::set<std::string> placed;
    for (const Describe& d : layout) {
        Json keys = Json::object();
        JsonFieldWriter keyWriter(keys);
        d(keyWriter);
        // The scratch record supplies only the order; values come from the merged data. With the
        // layout a, b, c and the file keys c, x, a, the result is a, c, x. A key listed by two
        // records is placed once, at the first.
        for (auto& [key, value] : keys.items())
            if (existing.contains(key) && placed.insert(key).second) out[key] = existing[key];
    }
    // Keys outside the layout follow in the order they already had.
    for (auto& [key, value] : existing.items())
        if (placed.insert(key).second) out[key] = value;

    std::string error;
    if (!FileSystem::writeTextAtomic(path, out.dump(), &error)) throw Error(error);
}

}  // namespace sanctuary
