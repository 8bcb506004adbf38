#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/animation/AnimationJson.h"
#include "platform/core/Mathf.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

namespace {

// The key segment around `time`: keys i and i + 1 and the blend between them.
struct Segment {
    size_t first;
    size_t second;
    float t;
};

Segment segmentAt(const std::vector<float>& times, float time) {
    if (times.size() < 2 || time <= times.front()) return {0, 0, 0};
    if (time >= times.back()) return {times.size() - 1, times.size() - 1, 0};
    auto upper = std::upper_bound(times.begin(), times.end(), time);
    size_t second = static_cast<size_t>(upper - times.begin());
    size_t first = second - 1;
    float span = times[second] - times[first];
    return {first, second, span > 0 ? (time - times[first]) / span : 0};
}

}  // namespace

Vector3 AnimationCurve::samplePosition(float time) const {
    if (positions.empty()) return {};
    Segment s = segmentAt(times, time);
    return Vector3::lerpUnclamped(positions[s.first], positions[s.second], s.t);
}

Quaternion AnimationCurve::sampleRotation(float time) const {
    if (rotations.empty()) return Quaternion::identity();
    Segment s = segmentAt(times, time);
    if (s.t <= 0) return rotations[s.first];
    // Keys are close together: a normalized lerp is as good as a slerp here and much cheaper.
    Quaternion a = rotations[s.first], b = rotations[s.second];
    if (Quaternion::dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    float t = s.t;
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float AnimationCurve::sampleValue(float time) const {
    if (values.empty()) return 0;
    Segment s = segmentAt(times, time);
    return values[s.first] + (values[s.second] - values[s.first]) * s.t;
}

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& text, const std::string& origin) {
    using namespace animationJson;
    Json json = animationJson::parseObject(text, origin, "a clip");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = animationJson::text(json, "name", "", origin);
    clip->loop = flag(json, "loop", false, origin);
    clip->rootMotion = flag(json, "rootMotion", false, origin);
    float lastKey = 0;
    const Json& curves = array(json, "curves", origin);
    for (size_t i = 0; i < curves.size(); ++i) {
        std::string where = origin + ": curves[" + std::to_string(i) + "]";
        const Json& c = curves[i];
        if (!c.is_object()) fail(where, "a curve must be an object");
        AnimationCurve curve;
        curve.path = animationJson::text(c, "path", "", where);
        std::string property = animationJson::text(c, "property", "", where);
        size_t width = 0;
        if (property == "position") {
            curve.property = CurveProperty::LocalPosition;
            width = 3;
        } else if (property == "rotation") {
            curve.property = CurveProperty::LocalRotation;
            width = 3;
        } else if (property == "parameter") {
            curve.property = CurveProperty::Parameter;
            curve.parameter = animationJson::text(c, "parameter", "", where);
            if (curve.parameter.empty()) fail(where, "a parameter curve needs \"parameter\"");
            width = 1;
        } else if (property == "field") {
            curve.property = CurveProperty::Field;
            curve.component = animationJson::text(c, "component", "", where);
            curve.field = animationJson::text(c, "field", "", where);
            if (curve.component.empty() || curve.field.empty())
                fail(where, "a field curve needs \"component\" and \"field\"");
            width = 1;
        } else {
            fail(where, "\"property\" must be \"position\", \"rotation\", \"parameter\" or \"field\"");
        }
        const Json& keys = array(c, "keys", where);
        if (keys.empty()) fail(where, "a curve needs at least one key");
        for (size_t k = 0; k < keys.size(); ++k) {
            std::string keyWhere = where + ".keys[" + std::to_string(k) + "]";
            const Json& key = keys[k];
            bool quaternion = curve.property == CurveProperty::LocalRotation && key.is_array() && key.size() == 5;
            if (!key.is_array() || (key.size() != width + 1 && !quaternion))
                fail(keyWhere, "a key must be [time, " + std::string(width == 1 ? "value" : "x, y, z") + "]");
            for (auto& n : key)
                if (!n.is_number() || !std::isfinite(n.get<double>())) fail(keyWhere, "key entries must be numbers");
            float time = key[0].get<float>();
            if (time < 0 || (!curve.times.empty() && time <= curve.times.back()))
                fail(keyWhere, "key times must be >= 0 and rising");
            curve.times.push_back(time);
            lastKey = std::max(lastKey, time);
            if (curve.property == CurveProperty::LocalPosition) {
                curve.positions.push_back({key[1].get<float>(), key[2].get<float>(), key[3].get<float>()});
            } else if (curve.property == CurveProperty::LocalRotation) {
                if (quaternion) {
                    Quaternion q{key[1].get<float>(), key[2].get<float>(), key[3].get<float>(), key[4].get<float>()};
                    curve.rotations.push_back(q.normalized());
                } else {
                    curve.rotations.push_back(
                        Quaternion::euler(key[1].get<float>(), key[2].get<float>(), key[3].get<float>()));
                }
            } else {
                curve.values.push_back(key[1].get<float>());
            }
        }
        if (curve.path.empty() && curve.property == CurveProperty::LocalPosition)
            clip->rootPositionCurve = static_cast<int>(clip->curves.size());
        if (curve.path.empty() && curve.property == CurveProperty::LocalRotation)
            clip->rootRotationCurve = static_cast<int>(clip->curves.size());
        clip->curves.push_back(std::move(curve));
    }
    clip->length = number(json, "length", lastKey, origin);
    if (!(clip->length > 0)) fail(origin, "\"length\" must be above 0 (or the clip needs keys after time 0)");
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::loadAsset(AssetStore& store, const std::string& path) {
    std::string file = store.resolve(path);
    return parse(animationJson::readFile(file), file);
}

}  // namespace sanctuary
