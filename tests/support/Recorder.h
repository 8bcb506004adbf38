#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace sanctuary::test {

// A behaviour that appends "<label>.<hook>" to a shared list for each hook call,
// so tests can read the exact order of the lifecycle.
class Recorder : public Behaviour {
    SANCTUARY_COMPONENT(Recorder)
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* calls, std::string label) : calls_(calls), label_(std::move(label)) {}

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFixedUpdate() override { note("fixed"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* hook) {
        if (calls_) calls_->push_back(label_ + "." + hook);
    }
    std::vector<std::string>* calls_ = nullptr;
    std::string label_;
};

}  // namespace sanctuary::test
