#pragma once

// Helpers for the animation assets' JSON loaders. Internal to the .cpp files of
// this folder: nothing outside src/platform/animation includes this header.

#include <string>

#include "platform/scene/JsonFields.h"

namespace sanctuary::animationJson {

// Reads a whole asset file; throws std::runtime_error naming the file when missing.
std::string readFile(const std::string& file);

// Parses `text` as one JSON object (`what` names the asset kind for the message,
// "a clip"); throws std::runtime_error naming `origin` when it is not.
Json parseObject(const std::string& text, const std::string& origin, const char* what);

// Typed reads of `key` in `object`: `fallback` when absent, std::runtime_error
// naming `where` and the key when the value has the wrong type.
float number(const Json& object, const char* key, float fallback, const std::string& where);
bool flag(const Json& object, const char* key, bool fallback, const std::string& where);
std::string text(const Json& object, const char* key, const std::string& fallback, const std::string& where);
// The array (or object) under `key`; an empty one when absent.
const Json& array(const Json& object, const char* key, const std::string& where);
const Json& object(const Json& object, const char* key, const std::string& where);
[[noreturn]] void fail(const std::string& where, const std::string& message);

}  // namespace sanctuary::animationJson
