#pragma once

// The scene format's numeric values, read and written in one place: the scene
// builder (entity poses), the field reader and writer (component fields) and
// the scene dumps all go through these. Internal to the platform's .cpp files.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/JsonFields.h"

namespace sanctuary {

class SceneValues {
public:
    // An array of minCount..maxCount numbers; throws FieldError naming the key
    // `label` ("key \"position\": expected an array of 3 numbers, found ...").
    static std::vector<float> numbers(const Json& value, const std::string& label, size_t minCount, size_t maxCount);
    // [x, y, z].
    static Vector3 vector3(const Json& value, const std::string& label);
    // Euler degrees [x, y, z] (x pitch, y heading, z roll) or a quaternion
    // [x, y, z, w], normalized.
    static Quaternion rotation(const Json& value, const std::string& label);

    // A float in its shortest round-trip spelling (0.1f reads back as 0.1, not
    // as the double nearest to it); null when it is not finite.
    static Json number(float value);
    static Json array(const Vector3& v);
    // Written as Euler degrees, the form people read.
    static Json array(const Quaternion& q);
    // The JSON type of `value` in words ("a string", "an array").
    static const char* typeName(const Json& value);
};

}  // namespace sanctuary
