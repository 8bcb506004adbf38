/*
 * Describes a point's fields and resolves its prop text, which either ends in ".json" and counts
 * as a template, or is a path to an entity beginning with a scene root's name.
 */
#include "npc/ActionPoint.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace sanctuary {

void ActionPoint::describe(Fields& fields) {
    fields.field("pointName", pointName);
    fields.field("destination", destination);
    fields.field("action", action);
    fields.field("holdPoint", holdPoint);
    fields.field("prop", prop);
}

bool ActionPoint::propIsTemplate() const {
    // The size test keeps the subtraction from wrapping; ".json" alone does not count.
    return prop.size() > 5 && prop.compare(prop.size() - 5, 5, ".json") == 0;
}

Entity* ActionPoint::propEntity(Runtime& runtime) const {
    if (prop.empty() || propIsTemplate()) return nullptr;
    auto slash = prop.find('/');
    // "Table/Cup" gives the root "Table" and the path "Cup"; without a slash the whole text is the
    // root name.
    std::string rootName = prop.substr(0, slash);
    for (Scene* scene : runtime.sceneSearchOrder())
        for (int r = 0; r < scene->rootCount(); ++r) {
            Entity& root = scene->root(r);
            if (root.name() != rootName) continue;
            if (slash == std::string::npos) return &root;
            // A matching root without that path does not end the search; later roots and scenes
            // are tried.
            if (Entity* e = root.find(std::string_view(prop).substr(slash + 1))) return e;
        }
    return nullptr;
}

}  // namespace sanctuary
