/*
 * Maps humanoid bones to their names and back through one table indexed by enum value. Neither
 * direction throws: an unknown bone gives an empty name, an unknown name gives no bone.
 */
#include "platform/animation/HumanBone.h"

#include <array>

namespace sanctuary {

namespace {
// Entries must keep the enum's order, since the position is the bone's value: "RightHand" is entry
// 12.
constexpr std::array<std::string_view, static_cast<size_t>(HumanBone::LastBone)> names = {
    "Hips",          "Spine",         "Chest",        "Neck",          "Head",         "LeftShoulder", "LeftUpperArm",
    "LeftLowerArm",  "LeftHand",      "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",   "LeftUpperLeg",
    "LeftLowerLeg",  "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
}  // namespace

std::string_view humanBoneName(HumanBone bone) {
    auto index = static_cast<size_t>(bone);
    // A negative value becomes a huge index, so this one check covers both ends.
    return index < names.size() ? names[index] : std::string_view{};
}

std::optional<HumanBone> humanBoneFromName(std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

}  // namespace sanctuary
