/*
 * Checks the names, bit masks and collision pairs of physics layers: first on the table a new
 * world holds, then on tables loaded from JSON, and last in a running simulation. The loading test
 * fills PhysicsLayers objects of its own, so the world lends it only a data directory, an engine
 * and a log. The simulation test edits the world's own table, the one its steps obey.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/AssetStore.h"
#include "support/PhysicsHelpers.h"

using namespace sanctuary;
using namespace sanctuary::test;

TEST(PhysicsLayers, StandardNamesMasksAndTheDefaultRaycastMask) {
    World w;
    const PhysicsLayers& layers = w.engine().physics().layers();
    EXPECT_EQ(layers.layerToName(0), "Default");
    EXPECT_EQ(layers.layerToName(2), "Ignore Raycast");
    EXPECT_EQ(layers.layerToName(3), "");
    EXPECT_EQ(layers.layerToName(40), "");
    EXPECT_EQ(layers.nameToLayer("Water"), 4);
    EXPECT_EQ(layers.nameToLayer("UI"), 5);
    EXPECT_EQ(layers.nameToLayer("Nothing"), -1);
    // An unknown name adds no bit, so the mask is 16 + 32 = 48; the -1 that nameToLayer gives must
    // not end up as a shift count.
    EXPECT_EQ(layers.getMask({"Water", "UI", "Nothing"}), (1u << 4) | (1u << 5));
    EXPECT_EQ(PhysicsLayers::defaultRaycastLayers, 0xFFFFFFFFu & ~(1u << 2));
    EXPECT_EQ(layers.collisionMask(0), PhysicsLayers::allLayers);
}

TEST(PhysicsLayers, LayerFileGivesNamesAndIgnoredPairsAndABrokenOneChangesNothing) {
    World w;
    auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(w.dataDir() / "physics");
        std::ofstream(w.dataDir() / "physics" / name) << text;
    };
    AssetStore store(w.engine(), w.dataDir().string());
    write("good.json", R"({"layers": ["Default", "", "Ignore Raycast", "", "", "", "", "", "Player", "Rooms"],
                          "ignoredPairs": [{"a": 8, "b": 9}]})");
    write("broken.json", R"({"layers": ["Default", )");
    write("outside.json", R"({"layers": [], "ignoredPairs": [{"a": 1, "b": 40}]})");

    PhysicsLayers layers;
    layers.load(store, "physics/good.json", w.engine().log());
    EXPECT_EQ(layers.nameToLayer("Rooms"), 9);
    // A loaded list replaces the standard names: the position is the layer number, and entry 4 is
    // empty here, so Water is gone.
    EXPECT_EQ(layers.nameToLayer("Water"), -1);
    EXPECT_FALSE(layers.collides(8, 9));
    EXPECT_FALSE(layers.collides(9, 8));
    EXPECT_TRUE(layers.collides(8, 8));
    EXPECT_EQ(layers.collisionMask(8), PhysicsLayers::allLayers & ~(1u << 9));

    for (const char* file : {"physics/broken.json", "physics/outside.json", "physics/missing.json"}) {
        SCOPED_TRACE(file);
        // A new table for each file, so Water at 4 can come only from the built-in names. The
        // empty layer list in outside.json would wipe them if names were taken over before the
        // pair index 40 is refused.
        PhysicsLayers standard;
        w.log().clear();
        standard.load(store, file, w.engine().log());
        EXPECT_EQ(standard.nameToLayer("Water"), 4);
        EXPECT_TRUE(standard.collides(1, 1));
        // Only a missing file is normal; the others are reported with the file's name.
        EXPECT_EQ(w.log().count(LogLevel::Error), std::string(file) == "physics/missing.json" ? 0 : 1);
        if (w.log().count(LogLevel::Error) > 0) {
            EXPECT_TRUE(w.log().containsFragment(file));
        }
    }
}

TEST(PhysicsLayers, IgnoredLayersPassThroughEachOther) {
    World w;
    PhysicsWorld& physics = w.engine().physics();
    addBox(w, "floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& ghost = addBall(w, "ghost", {0, 1, 0});
    Rigidbody& ball = addBall(w, "ball", {3, 1, 0});
    ghost.entity().setLayer(8);
    physics.layers().ignoreCollision(0, 8);
    w.step(100);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
    // 100 steps of 0.02 s are 2 s of fall, about 20 units, so without contact the ghost is far
    // below -5.
    EXPECT_LT(ghost.position().y, -5.0f);
}
