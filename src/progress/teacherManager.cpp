/*
 * Turns off the screen's sleep timeout at start and offers movePlayer, which splits the pose of a
 * place over two entities.
 */
#include "progress/teacherManager.h"

#include "platform/core/Entity.h"
#include "platform/core/Fields.h"
#include "platform/core/Operations.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace sanctuary {

void teacherManager::describe(Fields& f) {
    f.field("player", player);
    f.field("playerCamera", playerCamera);
}

void teacherManager::operations(Operations& o) { o.add("movePlayer", this, &teacherManager::movePlayer); }

void teacherManager::onStart() { runtime().service<Input>().screen().sleepTimeout = sleepTimeoutNeverSleep; }

void teacherManager::movePlayer(Entity* loc) {
    if (!loc) return;
    // Each reference is tested by itself, so without a player the camera still turns, and without
    // a camera the player still moves.
    if (Entity* p = player.get()) p->transform().setPosition(loc->transform().position());
    if (Entity* c = playerCamera.get()) c->transform().setRotation(loc->transform().rotation());
}

}  // namespace sanctuary
