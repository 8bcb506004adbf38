/*
 * Turns controller JSON into an AnimatorController and looks up parameters and states by hashed
 * name. JSON with a "baseController" key goes to parseOverride, which copies a loaded base and
 * swaps clips; other JSON goes to a Parser that fills a fresh controller. Names are resolved to
 * indexes while parsing, so parameters must be read before layers, and a layer's state names
 * before its transitions. Bad input ends in fail, which throws, so no half-filled controller is
 * returned.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/animation/AnimationJson.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

namespace {

using namespace animationJson;

AnimatorParameterType parameterType(const std::string& name, const std::string& where) {
    if (name == "float") return AnimatorParameterType::Float;
    if (name == "int") return AnimatorParameterType::Int;
    if (name == "bool") return AnimatorParameterType::Bool;
    if (name == "trigger") return AnimatorParameterType::Trigger;
    fail(where, "\"type\" must be \"float\", \"int\", \"bool\" or \"trigger\"");
}

ConditionMode conditionMode(const std::string& name, const std::string& where) {
    if (name == "if") return ConditionMode::If;
    if (name == "ifNot") return ConditionMode::IfNot;
    if (name == "greater") return ConditionMode::Greater;
    if (name == "less") return ConditionMode::Less;
    if (name == "equals") return ConditionMode::Equals;
    if (name == "notEqual") return ConditionMode::NotEqual;
    fail(where, "\"mode\" must be \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
}

// Fills one controller from JSON, top down. The `where` text grows on the way, for example to
// "x.json: layers[0].states[2].transitions[1]", so an error points at the exact element.
class Parser {
public:
    Parser(AnimatorController& controller, AssetStore* store) : c_(controller), store_(store) {}

    void parse(const Json& json, const std::string& origin) {
        c_.name = text(json, "name", "", origin);
        const Json& parameters = array(json, "parameters", origin);
        for (size_t i = 0; i < parameters.size(); ++i) {
            std::string where = origin + ": parameters[" + std::to_string(i) + "]";
            const Json& p = parameters[i];
            if (!p.is_object()) fail(where, "a parameter must be an object");
            AnimatorParameterDefinition def;
            def.name = text(p, "name", "", where);
            if (def.name.empty()) fail(where, "a parameter needs a \"name\"");
            def.hash = AnimatorController::hash(def.name);
            // Compares hashes, not text, so two different names with the same hash are refused
            // too. A later lookup by id can then match one parameter at most.
            if (c_.parameterIndex(def.hash) >= 0) fail(where, "parameter \"" + def.name + "\" is listed twice");
            def.type = parameterType(text(p, "type", "float", where), where);
            auto value = p.find("default");
            if (value != p.end()) {
                if (value->is_boolean())
                    def.defaultValue = value->get<bool>() ? 1 : 0;
                else if (value->is_number())
                    def.defaultValue = value->get<double>();
                else
                    fail(where, "\"default\" must be a number or true/false");
                // Drops the fraction toward zero: 2.7 becomes 2 and -2.7 becomes -2.
                if (def.type == AnimatorParameterType::Int) def.defaultValue = std::trunc(def.defaultValue);
            }
            c_.parameters.push_back(std::move(def));
        }
        // Conditions and blends look parameters up in c_.parameters, so that list has to be
        // complete by now.
        const Json& layers = array(json, "layers", origin);
        if (layers.empty()) fail(origin, "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) parseLayer(layers[i], origin + ": layers[" + std::to_string(i) + "]");
    }

private:
    void parseLayer(const Json& l, const std::string& where) {
        if (!l.is_object()) fail(where, "a layer must be an object");
        AnimatorLayerDefinition layer;
        // c_.layers holds only the finished layers, so its size is this layer's index: the first
        // defaults to "Layer0" with weight 1, the second to "Layer1" with weight 0.
        layer.name = text(l, "name", "Layer" + std::to_string(c_.layers.size()), where);
        layer.defaultWeight = number(l, "weight", c_.layers.empty() ? 1.0f : 0.0f, where);
        for (auto& m : array(l, "mask", where)) {
            if (!m.is_string()) fail(where, "\"mask\" entries must be bone paths");
            layer.mask.push_back(m.get<std::string>());
        }
        const Json& states = array(l, "states", where);
        if (states.empty()) fail(where, "a layer needs at least one state");
        // Names first, so transitions may point at later states.
        std::map<std::string, int> byName;
        for (size_t i = 0; i < states.size(); ++i) {
            std::string stateWhere = where + ".states[" + std::to_string(i) + "]";
            if (!states[i].is_object()) fail(stateWhere, "a state must be an object");
            std::string name = text(states[i], "name", "", stateWhere);
            if (name.empty()) fail(stateWhere, "a state needs a \"name\"");
            // The stored number is also the index in layer.states, because the next loop pushes
            // states in this same order. emplace reports false for a name already present.
            if (!byName.emplace(name, static_cast<int>(i)).second)
                fail(stateWhere, "state \"" + name + "\" is listed twice in its layer");
        }
        for (size_t i = 0; i < states.size(); ++i)
            layer.states.push_back(parseState(states[i], layer.name, byName, where + ".states[" + std::to_string(i) + "]"));
        std::string entry = text(l, "entry", layer.states.front().name, where);
        auto it = byName.find(entry);
        if (it == byName.end()) fail(where, "entry state \"" + entry + "\" is not a state of the layer");
        layer.entryState = it->second;
        const Json& any = array(l, "anyState", where);
        for (size_t i = 0; i < any.size(); ++i)
            layer.anyStateTransitions.push_back(parseTransition(any[i], byName, where + ".anyState[" + std::to_string(i) + "]"));
        c_.layers.push_back(std::move(layer));
    }

    // Resolves clips before length and loop, which come from them. Needs byName to hold all states
    // of the layer.
    AnimatorStateDefinition parseState(const Json& s, const std::string& layerName, const std::map<std::string, int>& byName,
                                       const std::string& where) {
        AnimatorStateDefinition state;
        state.name = text(s, "name", "", where);
        state.shortNameHash = AnimatorController::hash(state.name);
        // Uses the default layer name too: "Idle" in an unnamed first layer hashes "Layer0.Idle".
        state.fullPathHash = AnimatorController::hash(layerName + "." + state.name);
        state.speed = number(s, "speed", 1, where);
        auto clip = s.find("clip");
        if (clip != s.end() && !clip->is_null()) {
            if (clip->is_string()) {
                state.clipPath = clip->get<std::string>();
                if (!store_) fail(where, "clip \"" + state.clipPath + "\" needs an asset store to load");
                state.clip = store_->load<AnimationClip>(state.clipPath);
            } else if (clip->is_object()) {
                // An inline clip goes back to text because AnimationClip::parse takes text. It
                // needs no store and leaves clipPath unset, so an override finds it by the clip's
                // own name.
                state.clip = AnimationClip::parse(clip->dump(), where + ".clip");
            } else {
                fail(where, "\"clip\" must be a clip path or a clip object");
            }
        }
        const Json& blend = animationJson::object(s, "blend", where);
        if (!blend.empty()) {
            std::string parameter = text(blend, "parameter", "", where + ".blend");
            state.blendParameter = c_.parameterIndex(AnimatorController::hash(parameter));
            if (state.blendParameter < 0) fail(where + ".blend", "unknown parameter \"" + parameter + "\"");
            const Json& motions = array(blend, "motions", where + ".blend");
            if (motions.empty()) fail(where + ".blend", "a blend needs motions");
            for (size_t i = 0; i < motions.size(); ++i) {
                std::string mWhere = where + ".blend.motions[" + std::to_string(i) + "]";
                if (!motions[i].is_object()) fail(mWhere, "a motion must be an object");
                BlendMotion motion;
                motion.threshold = number(motions[i], "threshold", 0, mWhere);
                motion.clipPath = text(motions[i], "clip", "", mWhere);
                if (motion.clipPath.empty()) fail(mWhere, "a motion needs a \"clip\" path");
                if (!store_) fail(mWhere, "clip \"" + motion.clipPath + "\" needs an asset store to load");
                motion.clip = store_->load<AnimationClip>(motion.clipPath);
                // Each threshold must exceed the one before: 0, 2, 5 passes, 0, 2, 2 fails. Equal
                // neighbours would leave no distance to blend over.
                if (!state.motions.empty() && motion.threshold <= state.motions.back().threshold)
                    fail(mWhere, "thresholds must rise");
                state.motions.push_back(std::move(motion));
            }
            // The first motion stands in for the whole blend and replaces a "clip" given beside
            // it, so length and loop below come from that motion.
            state.clip = state.motions.front().clip;
            state.clipPath = state.motions.front().clipPath;
        } else if (state.clip) {
            // A plain clip becomes a single motion, with blendParameter left at -1. parseOverride
            // relies on this, as it searches only motions.
            state.motions.push_back(BlendMotion{0, state.clip, state.clipPath});
        }
        // The clip's own length wins; the "length" key counts only for a state without a clip.
        state.length = state.clip ? state.clip->length : number(s, "length", 1, where);
        // Written as a negated test so that NaN fails along with zero and negative lengths.
        if (!(state.length > 0)) fail(where, "\"length\" must be above 0");
        state.loop = state.clip ? state.clip->loop : flag(s, "loop", false, where);
        const Json& transitions = array(s, "transitions", where);
        for (size_t i = 0; i < transitions.size(); ++i)
            state.transitions.push_back(
                parseTransition(transitions[i], byName, where + ".transitions[" + std::to_string(i) + "]"));
        const Json& behaviours = array(s, "behaviours", where);
        for (size_t i = 0; i < behaviours.size(); ++i) {
            std::string bWhere = where + ".behaviours[" + std::to_string(i) + "]";
            const Json& b = behaviours[i];
            if (!b.is_object()) fail(bWhere, "a behaviour must be an object");
            StateBehaviourEntry entry;
            entry.type = text(b, "type", "", bWhere);
            if (entry.type.empty()) fail(bWhere, "a behaviour needs a \"type\"");
            entry.fields = object(b, "fields", bWhere).dump();
            state.behaviours.push_back(std::move(entry));
        }
        return state;
    }

    // Serves both a state's own list and the layer's any-state list. byName must already hold
    // every state, or a valid target later in the list would be refused.
    StateTransition parseTransition(const Json& t, const std::map<std::string, int>& byName, const std::string& where) {
        if (!t.is_object()) fail(where, "a transition must be an object");
        StateTransition transition;
        std::string to = text(t, "to", "", where);
        auto it = byName.find(to);
        if (it == byName.end()) fail(where, "\"to\" names no state of the layer: \"" + to + "\"");
        transition.target = it->second;
        transition.hasExitTime = flag(t, "hasExitTime", false, where);
        transition.exitTime = number(t, "exitTime", 1, where);
        transition.duration = number(t, "duration", 0.25f, where);
        transition.offset = number(t, "offset", 0, where);
        if (transition.duration < 0) fail(where, "\"duration\" must be >= 0");
        if (transition.offset < 0 || transition.offset > 1) fail(where, "\"offset\" must be within 0..1");
        const Json& conditions = array(t, "conditions", where);
        for (size_t i = 0; i < conditions.size(); ++i) {
            std::string cWhere = where + ".conditions[" + std::to_string(i) + "]";
            const Json& c = conditions[i];
            if (!c.is_object()) fail(cWhere, "a condition must be an object");
            TransitionCondition condition;
            std::string parameter = text(c, "parameter", "", cWhere);
            // Stored as an index, so the parameters must keep their order after parsing.
            condition.parameter = c_.parameterIndex(AnimatorController::hash(parameter));
            if (condition.parameter < 0) fail(cWhere, "unknown parameter \"" + parameter + "\"");
            auto type = c_.parameters[static_cast<size_t>(condition.parameter)].type;
            bool boolean = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            // The default mode follows the parameter type: a condition naming only an int
            // parameter becomes "greater" with threshold 0, one naming only a trigger becomes
            // "if".
            condition.mode = conditionMode(text(c, "mode", boolean ? "if" : "greater", cWhere), cWhere);
            condition.threshold = number(c, "threshold", 0, cWhere);
            bool flagMode = condition.mode == ConditionMode::If || condition.mode == ConditionMode::IfNot;
            // Parameter and mode must be of the same kind. A bool with "less" compares true with
            // false and fails; an int with "equals" has false on both sides and passes.
            if (boolean != flagMode)
                fail(cWhere, boolean ? "a bool or trigger parameter is tested with \"if\" or \"ifNot\""
                                     : "a number parameter is tested with greater, less, equals or notEqual");
            transition.conditions.push_back(condition);
        }
        // Without an exit time and without conditions a transition would fire every frame.
        if (!transition.hasExitTime && transition.conditions.empty())
            fail(where, "a transition needs conditions or an exit time");
        return transition;
    }

    AnimatorController& c_;
    // May be null; then a clip given by path is an error, while inline clips and states without
    // clips still parse.
    AssetStore* store_;
};

// Builds an override as a copy of its base with clips swapped in place. Parameters, transitions
// and the order of states stay as they are, so the base's hashes and indexes hold here too.
std::shared_ptr<AnimatorController> parseOverride(const Json& json, const std::string& origin, AssetStore* store) {
    std::string base = text(json, "baseController", "", origin);
    if (!store) fail(origin, "an override controller needs an asset store to load its base");
    auto baseController = store->load<AnimatorController>(base);
    // The loaded base can be shared, so edits must land in a copy. Clips are held by pointer and
    // are not duplicated.
    auto controller = std::make_shared<AnimatorController>(*baseController);
    controller->name = text(json, "name", baseController->name, origin);
    controller->basePath = base;
    for (auto& [original, replacement] : object(json, "clips", origin).items()) {
        if (!replacement.is_string()) fail(origin, "clips[\"" + original + "\"] must be a clip path");
        auto clip = store->load<AnimationClip>(replacement.get<std::string>());
        bool used = false;
        for (auto& layer : controller->layers)
            for (auto& state : layer.states)
                for (size_t m = 0; m < state.motions.size(); ++m) {
                    auto& motion = state.motions[m];
                    // A key matches by clip path or by the clip's own name. The null test comes
                    // first because the name is read through the pointer.
                    if (!motion.clip || (motion.clipPath != original && motion.clip->name != original)) continue;
                    motion.clip = clip;
                    motion.clipPath = replacement.get<std::string>();
                    // The state mirrors its first motion, so these fields must change with it.
                    // Putting a 1.5 second clip in place of a 1 second one makes the state 1.5
                    // seconds long at m = 0, but leaves its length alone at m = 1.
                    if (m == 0) {
                        state.clip = clip;
                        state.clipPath = motion.clipPath;
                        state.length = clip->length;
                        state.loop = clip->loop;
                    }
                    used = true;
                }
        // A key that matched nothing is an error, so a misspelt clip name does not pass unnoticed.
        if (!used) fail(origin, "clips[\"" + original + "\"] replaces no clip of \"" + base + "\"");
    }
    return controller;
}

}  // namespace

// The unsigned product wraps modulo 2^32, which the hash depends on, and reading bytes as unsigned
// char gives non-ASCII names the same id where plain char is signed. "a" gives 0xE40C292C,
// returned as -468965076.
int32_t AnimatorController::hash(std::string_view name) {
    uint32_t value = 2166136261u;
    for (unsigned char c : name) {
        value ^= c;
        value *= 16777619u;
    }
    return static_cast<int32_t>(value);
}

int AnimatorController::parameterIndex(int32_t id) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == id) return static_cast<int>(i);
    return -1;
}

// Returns the first match in list order, and -1 for a layer out of range.
int AnimatorController::stateIndex(int layer, int32_t id) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == id || states[i].shortNameHash == id) return static_cast<int>(i);
    return -1;
}

// The mere presence of "baseController" selects the override path, where the file's own
// "parameters" and "layers" are not read. `store` may be null if no clip is given by path, but an
// override needs it.
std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& origin,
                                                              AssetStore* store) {
    Json json = animationJson::parseObject(text, origin, "a controller");
    if (json.contains("baseController")) return parseOverride(json, origin, store);
    auto controller = std::make_shared<AnimatorController>();
    Parser(*controller, store).parse(json, origin);
    return controller;
}

// Passes the resolved file as origin, so errors name the file that was read.
std::shared_ptr<AnimatorController> AnimatorController::loadAsset(AssetStore& store, const std::string& path) {
    std::string file = store.resolve(path);
    return parse(animationJson::readFile(file), file, &store);
}

}  // namespace sanctuary
