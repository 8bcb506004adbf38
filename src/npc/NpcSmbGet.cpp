/*
 * Switches the prop in an NPC's hand halfway through a state. onStateEnter makes a hidden copy or
 * leaves the carried prop as it is; onStateUpdate then flips whatever is held, so the same step
 * shows a new prop and hides an old one, and raises OnDrop. onStateExit destroys a prop that is
 * hidden at that moment.
 */
#include "npc/NpcSmbGet.h"

#include <limits>

#include "npc/NpcController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/scene/AssetStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Template.h"

namespace sanctuary {

Event<NpcController*> NpcSmbGet::OnDrop;

void NpcSmbGet::describe(Fields& fields) {
    fields.field("layerToToggle", layerToToggle);
    fields.field("holdyHand", holdyHand);
}

void NpcSmbGet::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    Runtime& runtime = animator.runtime();
    startTime = runtime.time().time();
    if (!npc || npc->stateIndex < 0) return;
    const ActionPoint& point = npc->CurrentState();
    // Without a prop the one already carried stays: this is how it is put down later.
    if (!point.hasProp()) return;
    // The old prop goes before the hand is looked up, so a rig without an attachment child leaves
    // the NPC empty-handed.
    if (Entity* old = heldProp.get()) runtime.destroy(*old);
    heldProp.reset();
    Transform* hand = animator.getBoneTransform(holdyHand);
    if (!hand || hand->childCount() == 0) {
        runtime.log().warning("NpcSmbGet on {0}: the hand bone has no attachment child", animator.entity().name());
        return;
    }
    Entity* parent = &hand->child(0).entity();
    auto& scenes = runtime.service<SceneManager>();
    Entity* made = nullptr;
    if (point.propIsTemplate()) {
        // A template that fails to load is logged, and the NPC carries on without a prop.
        try {
            auto source = runtime.service<AssetStore>().load<Template>(point.prop);
            made = scenes.instantiate(*source, parent);
        } catch (const std::exception& e) {
            runtime.log().warning("NpcSmbGet on {0}: {1}", animator.entity().name(), e.what());
        }
    } else if (Entity* original = point.propEntity(runtime)) {
        made = scenes.instantiate(*original, parent);
    }
    if (!made) return;
    heldProp = Ref<Entity>(made);
    // Starts hidden so that the flip in onStateUpdate shows it.
    made->setActive(false);
}

void NpcSmbGet::onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
    Entity* prop = heldProp.get();
    if (!prop) return;
    double now = animator.runtime().time().time();
    // With length 2 and speed 1.25 the duration is 1.6, so the switch comes 0.8 after entry. A
    // speed of 0 or less gives infinity, and the switch never comes.
    double duration = state.speed > 0 ? state.length / state.speed : std::numeric_limits<double>::infinity();
    if (now - startTime < 0.5 * duration) return;
    prop->setActive(!prop->activeSelf());
    animator.setLayerWeight(layerToToggle, prop->activeSelf() ? 1.0f : 0.0f);
    // The elapsed time is now minus infinity, below the threshold, so there is no second switch
    // until the next entry sets startTime.
    startTime = std::numeric_limits<double>::infinity();
    OnDrop.raise(npc.get());
}

void NpcSmbGet::onStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    Entity* prop = heldProp.get();
    // This also catches a new copy whose state was left before the halfway switch.
    if (prop && !prop->activeSelf()) {
        animator.runtime().destroy(*prop);
        heldProp.reset();
    }
}

void NpcSmbGet::onDestroy() {
    if (Entity* prop = heldProp.get()) prop->runtime().destroy(*prop);
    heldProp.reset();
}

}  // namespace sanctuary
