/*
 * Parses timeline JSON into tracks and samples a track's value at a given time. Parsing enforces
 * what sampling relies on: a track has at least one key, times and values are of equal length, and
 * key times strictly rise. Bad input throws with the place in the file, such as a track and key
 * index, so no half-built timeline is returned.
 */
#include "platform/animation/Timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationJson.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

// Times outside the keys hold the first or last value; there is no extrapolation.
float TimelineTrack::sample(float time) const {
    if (times.empty()) return 0;
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // Finds the first key later than the time; the checks above mean it has a key before it. With
    // times 0, 1, 3 and values 0, 10, 20, time 2 gives second = 2 and first = 1, so t = 0.5 and
    // the result is 15.
    auto upper = std::upper_bound(times.begin(), times.end(), time);
    size_t second = static_cast<size_t>(upper - times.begin());
    size_t first = second - 1;
    // A time exactly on a key already takes that key's value, because the search skips equal
    // times.
    if (step) return values[first];
    float span = times[second] - times[first];
    // Parsed tracks have no zero span; the test keeps a track built by hand with equal key times
    // from dividing by zero.
    float t = span > 0 ? (time - times[first]) / span : 0;
    return values[first] + (values[second] - values[first]) * t;
}

std::shared_ptr<Timeline> Timeline::parse(const std::string& text, const std::string& origin) {
    using namespace animationJson;
    Json json = animationJson::parseObject(text, origin, "a timeline");
    auto timeline = std::make_shared<Timeline>();
    timeline->name = animationJson::text(json, "name", "", origin);
    float lastKey = 0;
    const Json& tracks = array(json, "tracks", origin);
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string where = origin + ": tracks[" + std::to_string(i) + "]";
        const Json& t = tracks[i];
        if (!t.is_object()) fail(where, "a track must be an object");
        TimelineTrack track;
        track.target = animationJson::text(t, "target", "", where);
        std::string kind = animationJson::text(t, "kind", "field", where);
        if (kind == "field") {
            track.kind = TimelineTrackKind::Field;
            track.component = animationJson::text(t, "component", "", where);
            track.field = animationJson::text(t, "field", "", where);
            if (track.component.empty() || track.field.empty())
                fail(where, "a field track needs \"component\" and \"field\"");
        } else if (kind == "parameter") {
            track.kind = TimelineTrackKind::Parameter;
            track.parameter = animationJson::text(t, "parameter", "", where);
            if (track.parameter.empty()) fail(where, "a parameter track needs \"parameter\"");
            std::string type = animationJson::text(t, "type", "float", where);
            if (type == "float")
                track.parameterType = TimelineParameterType::Float;
            else if (type == "int")
                track.parameterType = TimelineParameterType::Int;
            else if (type == "bool")
                track.parameterType = TimelineParameterType::Bool;
            else
                fail(where, "\"type\" must be \"float\", \"int\" or \"bool\"");
            // Int and bool tracks hold each key by default, while float tracks blend.
            track.step = track.parameterType != TimelineParameterType::Float;
        } else {
            fail(where, "\"kind\" must be \"field\" or \"parameter\"");
        }
        // An explicit "step" overrides the default from the kind and type, so a field track can be
        // made to hold and an int track to blend.
        track.step = flag(t, "step", track.step, where);
        const Json& keys = array(t, "keys", where);
        if (keys.empty()) fail(where, "a track needs at least one key");
        for (size_t k = 0; k < keys.size(); ++k) {
            std::string keyWhere = where + ".keys[" + std::to_string(k) + "]";
            const Json& key = keys[k];
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !(key[1].is_number() || key[1].is_boolean()))
                fail(keyWhere, "a key must be [time, value]");
            float time = key[0].get<float>();
            // Flags share the float storage as 1 and 0, so one sampler serves number and bool
            // tracks.
            float value = key[1].is_boolean() ? (key[1].get<bool>() ? 1.0f : 0.0f) : key[1].get<float>();
            if (!std::isfinite(time) || !std::isfinite(value)) fail(keyWhere, "key entries must be finite numbers");
            // Compared after narrowing to float, so two times that differ only beyond float
            // precision count as duplicates and are refused.
            if (time < 0 || (!track.times.empty() && time <= track.times.back()))
                fail(keyWhere, "key times must be >= 0 and rising");
            track.times.push_back(time);
            track.values.push_back(value);
            lastKey = std::max(lastKey, time);
        }
        timeline->tracks.push_back(std::move(track));
    }
    // The default is the latest key over all tracks: tracks ending at 1.5 and 4 give 4. An
    // explicit duration may be shorter or longer than that.
    timeline->duration = number(json, "duration", lastKey, origin);
    // A timeline whose only keys sit at time 0 ends up here unless it sets a duration. The negated
    // test also refuses NaN.
    if (!(timeline->duration > 0)) fail(origin, "\"duration\" must be above 0 (or a key must come after time 0)");
    return timeline;
}

std::shared_ptr<Timeline> Timeline::loadAsset(AssetStore& store, const std::string& path) {
    std::string file = store.resolve(path);
    return parse(animationJson::readFile(file), file);
}

}  // namespace sanctuary
