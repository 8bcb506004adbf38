#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/animation/HumanBone.h"

namespace sanctuary {

class AssetStore;

// A rig description: which child path below a character's root is which
// humanoid bone. Loaded from JSON ({"name": ..., "bones": {"RightHand": "Hips/.../RightHand"}});
// shared read-only.
struct HumanoidRig {
    std::string name;
    // Per bone, its path below the animator's entity; empty when the rig lacks it.
    std::array<std::string, static_cast<size_t>(HumanBone::LastBone)> bonePaths;

    const std::string& path(HumanBone bone) const { return bonePaths[static_cast<size_t>(bone)]; }

    // Throws std::runtime_error naming `origin` on an unknown bone name or a bad value.
    static std::shared_ptr<HumanoidRig> parse(const std::string& text, const std::string& origin);
    static std::shared_ptr<HumanoidRig> loadAsset(AssetStore& store, const std::string& path);
};

}  // namespace sanctuary
