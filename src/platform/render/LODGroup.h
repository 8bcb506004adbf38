#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"
#include "platform/render/LOD.h"

namespace sanctuary {

// Chooses which of its levels' renderer sets is drawn. Unforced, the level follows
// the group's height on screen seen from the camera (chooseForCamera, called by
// the drawing before each frame; level 0 until then); forced, it stays at the
// forced level whatever the distance. The renderers of every other level are hidden
// (a renderer listed in the current level is shown even if another level lists it
// too); an index at or past the level count hides them all.
class LODGroup : public Component {
    SANCTUARY_COMPONENT(LODGroup)
public:
    const std::vector<LOD>& getLODs() const { return lods_; }
    void setLODs(std::vector<LOD> lods);
    int lodCount() const { return static_cast<int>(lods_.size()); }

    // Forces a level; a negative index gives the choice back to the distance.
    void forceLOD(int index);
    int forcedLevel() const { return forced_; }
    // The level drawn now (lodCount() when none is).
    int currentLevel() const { return current_; }

    // The group's size in world units (its largest extent); 1 by default.
    float size() const { return size_; }
    void setSize(float size) { size_ = size; }

    // Picks the level from the group's screen height seen from a camera at
    // `cameraPosition` with a vertical field of view of `fieldOfViewDegrees`:
    // the first level whose transition height the group's height still exceeds.
    void chooseForCamera(Vector3 cameraPosition, float fieldOfViewDegrees);

    void describe(Fields& f) override;

private:
    // Shows the renderers of `level` and hides those of the other levels.
    void show(int level);

    std::vector<LOD> lods_;
    int forced_ = -1;
    int current_ = 0;
    float size_ = 1;
};

}  // namespace sanctuary
