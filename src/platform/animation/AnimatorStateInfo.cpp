/*
 * Compares the hash of a name with both stored ids, so no strings are kept.
 */
#include "platform/animation/AnimatorStateInfo.h"

#include "platform/animation/AnimatorController.h"

namespace sanctuary {

bool AnimatorStateInfo::isName(std::string_view name) const {
    int32_t id = AnimatorController::hash(name);
    return id == shortNameHash || id == fullPathHash;
}

}  // namespace sanctuary
