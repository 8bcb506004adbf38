#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace sanctuary {

// An animation controller on an entity. For now it holds the controller's
// parameters (bool, integer, float, trigger), addressed by name or by the hash
// of the name; setting a parameter creates it. Reading one that was never set
// gives false or 0.
//
// It also plays named states: a state runs for its length (seconds of game
// time, advanced in the every-frame phase while the animator is enabled) and
// reports its end once through `stateEnded`.
class Animator : public Behaviour {
    SANCTUARY_COMPONENT(Animator)
public:
    // A state that can be played by name; `length` in seconds, >= 0.
    struct State {
        std::string name;
        float length = 1;
        void describe(Fields& f);
    };
    std::vector<State> states;

    // Raised with the state's name in the frame its length has run out.
    Event<const std::string&> stateEnded;

    // Starts the state `name` from its beginning, replacing the one playing. An
    // unknown name is logged as a warning and stops playback.
    void play(std::string_view name);
    // The state playing or last ended; empty before the first play.
    const std::string& currentState() const { return current_; }
    // Seconds into the current state, up to its length.
    float stateTime() const { return stateTime_; }
    // True while the current state has time left.
    bool isPlaying() const { return playing_; }

    void describe(Fields& f) override;
    void onUpdate() override;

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

private:
    // Every kind is kept as a double, which holds any int32 and float exactly.
    double value(int32_t id) const {
        auto it = parameters_.find(id);
        return it == parameters_.end() ? 0.0 : it->second;
    }
    std::map<int32_t, double> parameters_;
    std::string current_;
    float stateTime_ = 0;
    float stateLength_ = 0;
    bool playing_ = false;
};

}  // namespace sanctuary
