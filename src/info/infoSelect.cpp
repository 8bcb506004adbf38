/*
 * Turns a tap or click into the opening of an info dot. onUpdate() picks the input source and
 * calls selectAt() on release, which filters in turn by interface, physics hit and tag. Only a hit
 * that passes them all opens a dot and counts towards the ads.
 */
#include "info/infoSelect.h"

#include "app/AdInitializer.h"
#include "info/infoController.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace sanctuary {

void infoSelect::describe(Fields& f) {
    f.field("layerToRaycastTo", layerToRaycastTo);
    f.field("cam", cam);
}

// Replaces whatever the cam field was given with the camera on this entity; without one,
// selectAt() does nothing.
void infoSelect::onStart() { cam = entity().getComponent<Camera>(); }

void infoSelect::onUpdate() {
    Input& input = runtime().service<Input>();
    Application& app = runtime().application();
    // The mouse is read only in the editor when it is not running as Android; everywhere else
    // touches are used.
    if (app.isEditor() && !app.isAndroid()) {
        if (input.getMouseButtonUp(0)) selectAt(input.mousePosition());
    } else if (input.touchCount() > 0 && input.getTouch(0).phase == TouchPhase::Ended) {
        selectAt(input.getTouch(0).position);
    }
}

void infoSelect::selectAt(Vector2 point) {
    if (!cam) return;
    const Ray ray = cam->screenPointToRay(point);
    // Taps on the interface never reach the world.
    if (runtime().service<EventSystem>().isPointOverUI(point)) return;
    RaycastHit hit;
    // The default mask of -1 becomes 0xFFFFFFFF when cast, which has the bit of every layer set.
    if (!runtime().service<PhysicsWorld>().raycast(ray, hit, maxDistance, static_cast<uint32_t>(layerToRaycastTo)))
        return;
    Entity& target = *hit.entity;
    runtime().log().info("{0}", target.name());
    if (!target.compareTag("Respawn")) return;
    if (auto* controller = target.getComponent<infoController>()) controller->activateInfo();
    // The click counts for a tagged object even when it has no infoController.
    if (Entity* ads = runtime().find("AdInitializer"))
        if (auto* initializer = ads->getComponent<AdInitializer>()) initializer->currClicksBetweenAds += 1;
}

}  // namespace sanctuary
