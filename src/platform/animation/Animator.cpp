#include "platform/animation/Animator.h"


namespace sanctuary {

int32_t Animator::stringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

}  // namespace sanctuary
