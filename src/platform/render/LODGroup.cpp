/*
 * Switches renderers on and off by how large the group looks on screen. Setting levels, forcing
 * one, choosing by camera and reading fields all go through show, which alone changes current_ and
 * the renderers' hidden flags.
 */
#include "platform/render/LODGroup.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace sanctuary {

void LODGroup::setLODs(std::vector<LOD> lods) {
    lods_ = std::move(lods);
    show(forced_ >= 0 ? forced_ : (current_ < lodCount() ? current_ : 0));
}

void LODGroup::forceLOD(int index) {
    forced_ = index < 0 ? -1 : index;
    if (forced_ >= 0) show(forced_);
}

void LODGroup::chooseForCamera(Vector3 cameraPosition, float fieldOfViewDegrees) {
    if (forced_ >= 0) return;
    float distance = Vector3::distance(cameraPosition, transform().position());
    float halfView = std::tan(fieldOfViewDegrees * Mathf::deg2Rad * 0.5f);
    // The share of the view's height that the group fills: size 2 at distance 10 under 90 degrees
    // gives 2 / (2 * 10 * 1) = 0.1, so transitions 0.5 and 0.05 choose level 1.
    float height = distance <= 0 || halfView <= 0 ? 1.0f : size_ / (2.0f * distance * halfView);
    int level = lodCount();
    for (int i = 0; i < lodCount(); ++i) {
        if (height > lods_[static_cast<size_t>(i)].screenRelativeTransitionHeight) {
            level = i;
            break;
        }
    }
    if (level != current_) show(level);
}

void LODGroup::show(int level) {
    current_ = level < lodCount() ? level : lodCount();
    // Hiding everything first and showing second keeps a renderer visible when the current level
    // shares it with another.
    for (auto& lod : lods_)
        for (auto& r : lod.renderers)
            if (Renderer* renderer = r.get()) renderer->setHiddenByLod(true);
    if (current_ >= lodCount()) return;
    for (auto& r : lods_[static_cast<size_t>(current_)].renderers)
        if (Renderer* renderer = r.get()) renderer->setHiddenByLod(false);
}

void LODGroup::describe(Fields& f) {
    f.field("size", size_);
    f.field("lods", lods_);
    if (f.reading()) show(forced_ >= 0 ? forced_ : 0);
}

}  // namespace sanctuary
