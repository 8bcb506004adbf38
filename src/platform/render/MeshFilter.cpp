/*
 * Turns an entity's mesh description into a shared mesh and remembers the outcome until the
 * description changes. A model path wins over the shape; building and sharing are left to
 * MeshLibrary.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/AssetStore.h"

namespace sanctuary {

std::shared_ptr<const Mesh> MeshFilter::mesh() {
    Built now{shape, size, segments, outline, model};
    if (built_ && *built_ == now) return mesh_;
    // Recorded before building, so a failure is remembered too: the next call with the same
    // description returns the null mesh without another attempt or warning.
    built_ = std::move(now);
    mesh_.reset();
    MeshLibrary* library = runtime().findService<MeshLibrary>();
    // Its map dies on return, but the shared pointer in mesh_ keeps the mesh alive.
    MeshLibrary own;  // without the engine's library (a bare runtime): built for this filter only
    if (!library) library = &own;
    if (!model.empty()) {
        AssetStore* assets = runtime().findService<AssetStore>();
        std::string error;
        mesh_ = library->model(assets ? assets->resolve(model) : model, &error);
        if (!mesh_) runtime().log().warning("MeshFilter on {0}: {1}", entity().name(), error);
    } else {
        mesh_ = library->shape(shape, size, segments, outline);
        if (!mesh_) runtime().log().warning("MeshFilter on {0}: unknown shape \"{1}\"", entity().name(), shape);
    }
    return mesh_;
}

void MeshFilter::describe(Fields& f) {
    f.field("shape", shape);
    f.field("size", size);
    f.field("segments", segments);
    f.field("outline", outline);
    f.field("model", model);
}

}  // namespace sanctuary
