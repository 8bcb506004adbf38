/*
 * Keeps layer names and a symmetric collision matrix with one 32-bit row per layer. Loading checks
 * the whole file before it replaces anything, and matrix changes raise a version that the world
 * compares to notice them.
 */
#include "platform/physics/PhysicsLayers.h"

#include <cassert>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/AssetStore.h"
#include "platform/core/Fields.h"

namespace sanctuary {

namespace {

// One pair of layers that never touch, as written in the layer file.
struct IgnoredLayerPair {
    int32_t a = 0;
    int32_t b = 0;
    void describe(Fields& f) {
        f.field("a", a);
        f.field("b", b);
    }
};

// The layer file: up to 32 names by layer index and the ignored pairs.
struct LayerFile {
    std::vector<std::string> layers;
    std::vector<IgnoredLayerPair> ignoredPairs;
    void describe(Fields& f) {
        f.field("layers", layers);
        f.field("ignoredPairs", ignoredPairs);
    }
};

const std::string emptyName;

}  // namespace

PhysicsLayers::PhysicsLayers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    matrix_.fill(allLayers);
}

void PhysicsLayers::load(AssetStore& store, const std::string& path, Log& log) {
    std::error_code ignored;
    // With the error code, exists reports a failure as false instead of throwing, so it counts as
    // a missing file.
    if (!std::filesystem::exists(store.resolve(path), ignored)) return;
    LayerFile file;
    try {
        store.readRecord(path, [&](Fields& f) { file.describe(f); });
    } catch (const std::exception& e) {
        log.error("Physics layers not read from {0}: {1}", path, e.what());
        return;
    }
    if (file.layers.size() > static_cast<size_t>(count)) {
        log.error("Physics layers not read from {0}: {1} names for 32 layers", path, file.layers.size());
        return;
    }
    // Pairs are checked before names or matrix are touched, so one bad pair leaves the current set
    // whole and ignoreCollision's assert holds below.
    for (auto& pair : file.ignoredPairs) {
        if (pair.a < 0 || pair.a >= count || pair.b < 0 || pair.b >= count) {
            log.error("Physics layers not read from {0}: ignored pair ({1}, {2}) outside 0..31", path, pair.a, pair.b);
            return;
        }
    }
    // The file replaces the standard names too: with three names in it, layers 4 and 5 lose
    // theirs.
    for (int i = 0; i < count; ++i)
        names_[static_cast<size_t>(i)] = i < static_cast<int>(file.layers.size()) ? file.layers[static_cast<size_t>(i)] : "";
    matrix_.fill(allLayers);
    for (auto& pair : file.ignoredPairs) ignoreCollision(pair.a, pair.b, true);
    ++matrixVersion_;
}

const std::string& PhysicsLayers::layerToName(int layer) const {
    if (layer < 0 || layer >= count) return emptyName;
    return names_[static_cast<size_t>(layer)];
}

int PhysicsLayers::nameToLayer(std::string_view name) const {
    // Unnamed layers hold the empty string, so an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < count; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void PhysicsLayers::setLayerName(int layer, std::string name) {
    assert(layer >= 0 && layer < count);
    names_[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t PhysicsLayers::getMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = nameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

bool PhysicsLayers::collides(int a, int b) const {
    if (a < 0 || a >= count || b < 0 || b >= count) return false;
    // Bit b of row a answers for the pair: with layers 3 and 5, row 3 is shifted right by 5.
    return (matrix_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsLayers::ignoreCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < count && b >= 0 && b < count);
    // Both rows change together, so collides(a, b) equals collides(b, a). Ignoring 3 and 5 clears
    // bit 5 in row 3 and bit 3 in row 5.
    auto& rowA = matrix_[static_cast<size_t>(a)];
    auto& rowB = matrix_[static_cast<size_t>(b)];
    if (ignore) {
        rowA &= ~(1u << b);
        rowB &= ~(1u << a);
    } else {
        rowA |= 1u << b;
        rowB |= 1u << a;
    }
    ++matrixVersion_;
}

}  // namespace sanctuary
