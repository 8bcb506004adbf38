/*
 * Copies mesh, materials, rig and renderer pose from a palette model onto the NPC's own renderer
 * and animator. onCreate picks an entry, the Asset overload instantiates it as a source, and the
 * Entity overload does the copying. The component destroys itself at the end of onCreate, and the
 * copied look does not depend on it.
 */
#include "npc/CharacterPaletteSwapper.h"

#include <random>

#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneManager.h"

namespace sanctuary {

void CharacterPaletteSwapper::describe(Fields& fields) {
    fields.field("palette", palette);
    fields.field("randomizeOnStart", randomizeOnStart);
    fields.field("index", index);
}

void CharacterPaletteSwapper::onCreate() {
    if (randomizeOnStart) {
        // A null model changes nothing: a missing palette is logged by the call, an empty one
        // passes silently.
        if (!palette || palette->characters.empty()) {
            AssignCharacter(static_cast<Entity*>(nullptr));
        } else {
            // One engine per thread, seeded once. The distribution includes both ends, so three
            // entries give an index from 0 to 2.
            thread_local std::mt19937 engine{std::random_device{}()};
            index = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(palette->characters.size()) - 1)(engine);
            AssignCharacter(palette->characters[static_cast<size_t>(index)]);
        }
    }
    runtime().destroy(*this);
}

void CharacterPaletteSwapper::AssignCharacter(const Asset<Template>& model) {
    if (!palette) {
        runtime().log().info("No palette assigned to Character");
        return;
    }
    if (!model) return;
    // A hidden copy serves as the source and goes at the end of the frame.
    Entity* copy = runtime().service<SceneManager>().instantiate(*model, nullptr);
    if (!copy) return;
    copy->setActive(false);
    AssignCharacter(copy);
    // Replaces the entity name that the other overload has just stored with the template's path,
    // so it has to follow that call.
    character = model.path();
    runtime().destroy(*copy);
}

void CharacterPaletteSwapper::AssignCharacter(Entity* model) {
    if (!palette) {
        runtime().log().info("No palette assigned to Character");
        return;
    }
    if (!model) return;
    character = model->name();
    auto* target = entity().getComponentInChildren<SkinnedMeshRenderer>(true);
    auto* source = model->getComponentInChildren<SkinnedMeshRenderer>(true);
    auto* targetAnimator = entity().getComponent<Animator>();
    auto* sourceAnimator = model->getComponent<Animator>();
    // Renderer and animator are matched separately, so a model without a skinned mesh can still
    // hand over its rig.
    if (target && source) {
        target->sharedMesh = source->sharedMesh;
        target->sharedMaterials = source->sharedMaterials;
    }
    if (targetAnimator && sourceAnimator) targetAnimator->setRig(sourceAnimator->rig);
    if (target && source) {
        target->transform().setLocalPosition(source->transform().localPosition());
        target->transform().setLocalRotation(source->transform().localRotation());
        target->entity().setName(source->entity().name());
    }
}

}  // namespace sanctuary
