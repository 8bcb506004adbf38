#include "platform/animation/Animator.h"

#include "platform/core/Fields.h"

namespace sanctuary {

int32_t Animator::stringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

void Animator::describe(Fields& f) {
    f.field("speed", speed);
    if (!f.reading()) f.field("state", currentState_);
}

}  // namespace sanctuary
