/*
 * Turns scene JSON into floats, vectors and rotations and back again. Reading funnels through
 * numbers(), which checks shape and element types and throws FieldError, so the typed readers can
 * index the result unchecked. Writing funnels through number(), one component at a time. The
 * functions share no state.
 */
#include "platform/scene/SceneValues.h"

#include <cmath>

#include "platform/core/Format.h"

namespace sanctuary {

const char* SceneValues::typeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a number";
        default: return "an unknown value";
    }
}

std::vector<float> SceneValues::numbers(const Json& v, const std::string& label, size_t minCount, size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        // With limits 3 and 4 the text is "an array of 3 to 4 numbers"; with equal limits the
        // range part is dropped. An array of the wrong length is reported by its size, other
        // values by their type.
        std::string expected = "an array of " + std::to_string(minCount) +
                               (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers";
        std::string found = typeName(v);
        if (v.is_array()) found = "an array of " + std::to_string(v.size());
        throw FieldError(LoadError{{}, "key \"" + label + "\"", "expected " + expected + ", found " + found});
    }
    std::vector<float> out;
    out.reserve(v.size());
    for (const Json& n : v) {
        if (!n.is_number())
            throw FieldError(LoadError{{}, "key \"" + label + "\"", std::string("expected numbers only, found ") + typeName(n)});
        out.push_back(n.get<float>());
    }
    return out;
}

Vector3 SceneValues::vector3(const Json& v, const std::string& label) {
    auto n = numbers(v, label, 3, 3);
    return {n[0], n[1], n[2]};
}

Quaternion SceneValues::rotation(const Json& v, const std::string& label) {
    auto n = numbers(v, label, 3, 4);
    // The element count alone picks the form: three values are Euler angles, four are x, y, z, w.
    return n.size() == 3 ? Quaternion::euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]}.normalized();
}

Json SceneValues::number(float v) {
    if (!std::isfinite(v)) return nullptr;
    // Going through text avoids widening the float directly, which would turn 0.1f into
    // 0.10000000149011612.
    return std::stod(formatNumber(v, true));
}

Json SceneValues::array(const Vector3& v) { return Json::array({number(v.x), number(v.y), number(v.z)}); }

Json SceneValues::array(const Quaternion& q) { return array(q.eulerAngles()); }

}  // namespace sanctuary
