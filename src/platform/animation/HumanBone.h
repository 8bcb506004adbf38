#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sanctuary {

// The bones a humanoid rig description can name.
enum class HumanBone : int32_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LastBone,
};

// The bone's name as rig files write it ("RightHand").
std::string_view humanBoneName(HumanBone bone);
// The bone with that name, or nothing.
std::optional<HumanBone> humanBoneFromName(std::string_view name);

}  // namespace sanctuary
