#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sanctuary {

class AssetStore;
class Log;

// The 32 physics layers: their names and the collision matrix (which layer pairs
// touch). Names come from the asset "physics/layers.json"; layers without a name
// have the empty name. Entities carry their layer (0-31) themselves.
class PhysicsLayers {
public:
    static constexpr int count = 32;
    // Every layer.
    static constexpr uint32_t allLayers = 0xFFFFFFFFu;
    // The layer that ray casts skip unless asked for by mask.
    static constexpr int ignoreRaycastLayer = 2;
    // The mask ray casts use when none is given: every layer but "Ignore Raycast".
    static constexpr uint32_t defaultRaycastLayers = ~(1u << ignoreRaycastLayer);

    // The standard names (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
    // 4 "Water", 5 "UI") and a matrix in which every pair collides.
    PhysicsLayers();

    // Reads names and ignored pairs from `path` in the store. A missing file keeps
    // the standard set; a malformed one is logged as an error and also keeps it.
    void load(AssetStore& store, const std::string& path, Log& log);

    // The layer's name, or "" for an unnamed or out-of-range layer.
    const std::string& layerToName(int layer) const;
    // The layer with this name, or -1.
    int nameToLayer(std::string_view name) const;
    // Names a layer at run time (0-31).
    void setLayerName(int layer, std::string name);
    // The mask with the bit of every named layer set; unknown names add nothing.
    uint32_t getMask(std::initializer_list<std::string_view> names) const;

    // Whether colliders on layers `a` and `b` touch (solid contacts and triggers).
    bool collides(int a, int b) const;
    // Lets layers `a` and `b` touch again (`ignore` false) or never (`ignore` true).
    void ignoreCollision(int a, int b, bool ignore = true);
    // The layers that `layer` collides with, one bit per layer.
    uint32_t collisionMask(int layer) const { return (layer >= 0 && layer < count) ? matrix_[layer] : 0; }
    // Rises on each matrix change, so the world can refresh its contact pairs.
    uint32_t matrixVersion() const { return matrixVersion_; }

private:
    std::array<std::string, count> names_;
    std::array<uint32_t, count> matrix_;
    uint32_t matrixVersion_ = 0;
};

}  // namespace sanctuary
