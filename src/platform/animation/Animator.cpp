#include "platform/animation/Animator.h"

#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"

namespace sanctuary {

int32_t Animator::stringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

void Animator::State::describe(Fields& f) {
    f.field("name", name);
    f.field("length", length);
}

void Animator::describe(Fields& f) { f.field("states", states); }

void Animator::play(std::string_view name) {
    for (const State& s : states) {
        if (s.name != name) continue;
        current_ = s.name;
        stateTime_ = 0;
        stateLength_ = s.length;
        playing_ = true;
        return;
    }
    runtime().log().warning("Animator on {0}: no state named {1}", entity().name(), std::string(name));
    playing_ = false;
}

void Animator::onUpdate() {
    if (!playing_) return;
    stateTime_ += runtime().time().deltaTime();
    if (stateTime_ < stateLength_) return;
    stateTime_ = stateLength_;
    playing_ = false;
    // A handler may play the next state; the copy keeps the name it reports stable.
    const std::string ended = current_;
    stateEnded.raise(ended);
}

}  // namespace sanctuary
