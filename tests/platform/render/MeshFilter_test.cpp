#include "platform/render/MeshFilter.h"

#include <gtest/gtest.h>

#include "platform/core/Entity.h"
#include "platform/render/Mesh.h"
#include "support/World.h"

namespace sanctuary {
namespace {

// Filters that describe the same shape share one mesh (so they batch); a changed
// description builds anew; what cannot be built is warned about once and draws nothing.
TEST(MeshFilter, SharesMeshesAndRebuildsOnChange) {
    test::World world;
    auto& a = world.entity("A").addComponent<MeshFilter>();
    auto& b = world.entity("B").addComponent<MeshFilter>();
    a.shape = b.shape = "cylinder";
    a.size = b.size = {0.2f, 2, 0.2f};
    ASSERT_TRUE(a.mesh());
    EXPECT_EQ(a.mesh(), b.mesh());
    EXPECT_NEAR(a.mesh()->bounds().size.y, 2, 1e-5f);

    b.size = {0.2f, 3, 0.2f};
    EXPECT_NE(a.mesh(), b.mesh());
    EXPECT_NEAR(b.mesh()->bounds().size.y, 3, 1e-5f);

    b.shape = "pyramid";
    EXPECT_FALSE(b.mesh());
    EXPECT_FALSE(b.mesh());
    EXPECT_EQ(world.log().count(LogLevel::Warning), 1);
    EXPECT_TRUE(world.log().containsFragment("pyramid"));

    b.model = "models/missing.glb";
    EXPECT_FALSE(b.mesh());
    EXPECT_TRUE(world.log().containsFragment("missing.glb"));
}

}  // namespace
}  // namespace sanctuary
