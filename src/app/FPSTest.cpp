#include "app/FPSTest.h"

#include "platform/core/Runtime.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Fields.h"
#include "platform/ui/Text.h"

namespace sanctuary {

void FPSTest::describe(Fields& f) {
    f.field("text", text);
    f.field("fps", fps);
}

void FPSTest::onStart() { measuring_ = startRoutine(FPS()); }

void FPSTest::onEnable() {
    // Deactivating the entity ends the measuring routine; pick it up again when the
    // readout comes back, or it would show a stale number for ever.
    if (measuring_ && !runtime().routines().running(measuring_)) measuring_ = startRoutine(FPS());
}

void FPSTest::onUpdate() {
    if (Text* label = text.get()) label->text = fps;
}

Routine FPSTest::FPS() {
    Time& time = runtime().time();
    for (;;) {
        const uint64_t frames = time.frameCount();
        const double since = time.realtimeSinceStartup();
        co_await seconds(1);
        const double elapsed = time.realtimeSinceStartup() - since;
        if (elapsed > 0) fps = format("FPS: {0}", Mathf::roundHalfEven(double(time.frameCount() - frames) / elapsed));
    }
}

}  // namespace sanctuary
