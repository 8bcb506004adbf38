/*
 * Turns rig JSON into a table of child paths indexed by bone. Loading resolves the asset path,
 * reads the file and hands its text to the parser, with the resolved path as the origin named in
 * errors.
 */
#include "platform/animation/HumanoidRig.h"

#include "platform/animation/AnimationJson.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

std::shared_ptr<HumanoidRig> HumanoidRig::parse(const std::string& text, const std::string& origin) {
    using namespace animationJson;
    Json json = animationJson::parseObject(text, origin, "a rig description");
    auto rig = std::make_shared<HumanoidRig>();
    // Qualified because the parameter named text hides the function.
    rig->name = animationJson::text(json, "name", "", origin);
    for (auto& [name, value] : object(json, "bones", origin).items()) {
        auto bone = humanBoneFromName(name);
        if (!bone) fail(origin, "bones: \"" + name + "\" is not a humanoid bone");
        if (!value.is_string()) fail(origin, "bones[\"" + name + "\"] must be a child path");
        // The index is in range, as the name lookup yields only values below LastBone.
        rig->bonePaths[static_cast<size_t>(*bone)] = value.get<std::string>();
    }
    return rig;
}

std::shared_ptr<HumanoidRig> HumanoidRig::loadAsset(AssetStore& store, const std::string& path) {
    std::string file = store.resolve(path);
    return parse(animationJson::readFile(file), file);
}

}  // namespace sanctuary
