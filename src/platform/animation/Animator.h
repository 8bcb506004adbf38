#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"

namespace sanctuary {

// An animation controller on an entity. For now it holds the controller's
// parameters (bool, integer, float, trigger), addressed by name or by the hash
// of the name; setting a parameter creates it. Reading one that was never set
// gives false or 0.
class Animator : public Behaviour {
    SANCTUARY_COMPONENT(Animator)
public:
    // The id of a parameter name (32-bit FNV-1a); the same name always gives the same id.
    static int32_t stringToHash(std::string_view name);

    void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value); }
    bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
    void setInteger(std::string_view name, int32_t value) { setInteger(stringToHash(name), value); }
    int32_t getInteger(std::string_view name) const { return getInteger(stringToHash(name)); }
    void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value); }
    float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
    // A trigger stays set until resetTrigger (or until a transition consumes it).
    void setTrigger(std::string_view name) { setBool(stringToHash(name), true); }
    void resetTrigger(std::string_view name) { setBool(stringToHash(name), false); }

    void setBool(int32_t id, bool value) { parameters_[id] = value ? 1.0 : 0.0; }
    bool getBool(int32_t id) const { return value(id) != 0.0; }
    void setInteger(int32_t id, int32_t value) { parameters_[id] = value; }
    int32_t getInteger(int32_t id) const { return static_cast<int32_t>(value(id)); }
    void setFloat(int32_t id, float value) { parameters_[id] = value; }
    float getFloat(int32_t id) const { return static_cast<float>(value(id)); }

    // Playback speed, 1 normal, 0 holds the pose.
    float speed = 1.0f;
    // Plays the named state from its start; the state playing now ("" before any).
    void play(std::string_view stateName) { currentState_ = std::string(stateName); }
    const std::string& currentState() const { return currentState_; }

    void describe(Fields& f) override;

private:
    std::string currentState_;
    // Every kind is kept as a double, which holds any int32 and float exactly.
    double value(int32_t id) const {
        auto it = parameters_.find(id);
        return it == parameters_.end() ? 0.0 : it->second;
    }
    std::map<int32_t, double> parameters_;
};

}  // namespace sanctuary
