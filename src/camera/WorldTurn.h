#pragma once

#include "platform/core/Vector3.h"

namespace sanctuary {

class Entity;

// Undoes the sky view's turn of the world root. The turn spins the root about
// its own up axis, and each slide moves the root under a new point while its
// first child (the site's content) stays where it is; so a turn about one
// point followed by a reset of the root's rotation alone would leave the
// content shifted off the ground it was built on, away from the jump markers
// and the player. Undoing therefore also puts the content back where it lay
// before the first turn, remembered once at start.
class WorldTurn {
public:
    // Remembers where the root's first child lies now (before any turn).
    void remember(const Entity* worldRoot);
    // The root's local rotation back to identity, and the content back where
    // it was remembered (with nothing remembered, the rotation only).
    void undo(Entity* worldRoot) const;

private:
    Vector3 contentHome_;
    bool remembered_ = false;
};

}  // namespace sanctuary
