#include "platform/animation/AnimationJson.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sanctuary::animationJson {

namespace {
const Json emptyArray = Json::array();
const Json emptyObject = Json::object();
}  // namespace

std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": asset file not found");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void fail(const std::string& where, const std::string& message) { throw std::runtime_error(where + ": " + message); }

Json parseObject(const std::string& text, const std::string& origin, const char* what) {
    Json json;
    try {
        json = parseJson(text);
    } catch (const FieldError& e) {
        fail(origin, e.what());
    }
    if (!json.is_object()) fail(origin, std::string(what) + " must be a JSON object");
    return json;
}

float number(const Json& object, const char* key, float fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

bool flag(const Json& object, const char* key, bool fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

std::string text(const Json& object, const char* key, const std::string& fallback, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

const Json& array(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return emptyArray;
    if (!it->is_array()) fail(where, std::string("\"") + key + "\" must be a list");
    return *it;
}

const Json& object(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return emptyObject;
    if (!it->is_object()) fail(where, std::string("\"") + key + "\" must be an object");
    return *it;
}

}  // namespace sanctuary::animationJson
