#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sanctuary {

class Text;

// A frame-rate readout: once a second it measures frames per real second and
// shows "FPS: <n>" in `text` (empty until the first measurement).
class FPSTest : public Behaviour {
    SANCTUARY_COMPONENT(FPSTest)
public:
    Ref<Text> text;
    // The text shown; empty until the first measurement.
    std::string fps;

    // Forever: note the frame count and real time, wait 1 s, set `fps` to the
    // frames per real second since the note, rounded (halves to even).
    Routine FPS();

    void describe(Fields& f) override;
    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

private:
    RoutineHandle measuring_;
};

}  // namespace sanctuary
