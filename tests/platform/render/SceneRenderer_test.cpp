#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Entity.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "support/World.h"

namespace sanctuary {
namespace {

// An off-screen frame, a camera at the origin looking north (+z) and a plain sky.
class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = GlContext::createOffscreen(64, 64, &error);
        ASSERT_TRUE(context) << error;
        Entity& camera = world.entity("MainCamera");
        camera.addComponent<Camera>();
        auto& sky = world.entity("Sky").addComponent<RenderSettings>();
        sky.fog = false;
        sky.skyColor = sky.horizonColor = sky.groundColor = {0, 0, 1, 1};
        renderer = std::make_unique<SceneRenderer>(world.engine());
    }

    MeshRenderer& box(const std::string& name, Vector3 position, Color color, bool unlit = true) {
        Entity& e = world.entity(name);
        e.transform().setPosition(position);
        e.addComponent<MeshFilter>().shape = "box";
        auto& r = e.addComponent<MeshRenderer>();
        r.material.color = color;
        r.material.unlit = unlit;
        return r;
    }

    // The colour at (x, y) pixels from the top-left of the last frame.
    std::array<int, 3> pixel(int x, int y) {
        context->bindDrawTarget();
        EXPECT_TRUE(renderer->draw(context->width(), context->height()));
        PixelImage image = context->readPixels();
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    }
    std::array<int, 3> centre() { return pixel(32, 32); }

    test::World world;
    std::unique_ptr<GlContext> context;
    std::unique_ptr<SceneRenderer> renderer;
};

// A box in front of the camera covers the centre of the view; taken away by a
// disabled renderer, an inactive entity or an inactive parent, the sky shows again.
TEST_F(SceneRendererTest, DrawsOnlyEnabledActiveRenderers) {
    using Pixel = std::array<int, 3>;
    EXPECT_EQ(centre(), (Pixel{0, 0, 255}));
    MeshRenderer& red = box("Red", {0, 0, 5}, {1, 0, 0, 1});
    EXPECT_EQ(centre(), (Pixel{255, 0, 0}));
    EXPECT_EQ(renderer->drawnRenderers(), 1);

    red.setEnabled(false);
    EXPECT_EQ(centre(), (Pixel{0, 0, 255}));
    red.setEnabled(true);
    red.entity().setActive(false);
    EXPECT_EQ(centre(), (Pixel{0, 0, 255}));
    red.entity().setActive(true);
    Entity& room = world.entity("Room");
    red.entity().setParent(&room);
    room.setActive(false);
    EXPECT_EQ(centre(), (Pixel{0, 0, 255}));
    EXPECT_EQ(renderer->drawnRenderers(), 0);
    room.setActive(true);

    // Behind the camera nothing is seen; nearer boxes hide farther ones.
    red.entity().transform().setPosition({0, 0, -5});
    EXPECT_EQ(centre(), (Pixel{0, 0, 255}));
    red.entity().transform().setPosition({0, 0, 8});
    box("Green", {0, 0, 4}, {0, 1, 0, 1});
    EXPECT_EQ(centre(), (Pixel{0, 255, 0}));
    // From inside a solid box only its back faces would be seen: they are not drawn.
    world.engine().find("Green")->transform().setPosition({0, 0, 0});
    EXPECT_EQ(centre(), (Pixel{255, 0, 0}));
}

// The view follows the camera: turned to face east, a box to the east is in the
// middle; one to the north is out of the picture.
TEST_F(SceneRendererTest, CameraPoseDrivesTheView) {
    using Pixel = std::array<int, 3>;
    box("East", {6, 0, 0}, {1, 1, 0, 1});
    box("North", {0, 0, 6}, {1, 0, 0, 1});
    EXPECT_EQ(centre(), (Pixel{255, 0, 0}));
    world.engine().find("MainCamera")->transform().setEulerAngles({0, 90, 0});
    EXPECT_EQ(centre(), (Pixel{255, 255, 0}));
    // Turned a little east, the north box moves to the left half of the picture.
    world.engine().find("MainCamera")->transform().setEulerAngles({0, 20, 0});
    EXPECT_EQ(pixel(12, 32), (Pixel{255, 0, 0}));
    EXPECT_EQ(pixel(52, 32), (Pixel{0, 0, 255}));
    // Looking down (positive pitch), a box below the eye comes into the middle.
    world.engine().find("MainCamera")->transform().setEulerAngles({45, 0, 0});
    box("Below", {0, -4, 4}, {0, 1, 1, 1});
    EXPECT_EQ(centre(), (Pixel{0, 255, 255}));
}

// Boxes of one material and shape are drawn in one call; another colour makes
// another call. Blended boxes let what is behind show through.
TEST_F(SceneRendererTest, BatchesByMaterialAndBlends) {
    for (int i = 0; i < 6; ++i) box("Stone" + std::to_string(i), {float(i) * 1.5f - 4, -2, 10}, {0.5f, 0.5f, 0.5f, 1});
    centre();
    EXPECT_EQ(renderer->drawnRenderers(), 6);
    EXPECT_EQ(renderer->drawCalls(), 1);
    box("Other", {0, 2, 10}, {0.2f, 0.5f, 0.5f, 1});
    centre();
    EXPECT_EQ(renderer->drawCalls(), 2);

    box("Back", {0, 0, 8}, {1, 0, 0, 1});
    MeshRenderer& glass = box("Glass", {0, 0, 4}, {0, 1, 0, 0.5f});
    glass.material.blend = true;
    const auto mixed = centre();
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[1], 128, 2);
    EXPECT_EQ(mixed[2], 0);
}

// A LOD group shows the level that fits its size on screen from this camera:
// the detailed box up close, the plain one from farther away.
TEST_F(SceneRendererTest, LodGroupsPickTheirLevelForTheView) {
    using Pixel = std::array<int, 3>;
    MeshRenderer& detailed = box("Detailed", {0, 0, 5}, {1, 0, 0, 1});
    MeshRenderer& plain = box("Plain", {0, 0, 5}, {0, 1, 0, 1});
    Entity& group = world.entity("Group");
    group.transform().setPosition({0, 0, 5});
    group.addComponent<LODGroup>().setLODs({LOD{0.3f, 0, {Ref<Renderer>(&detailed)}}, LOD{0.05f, 0, {Ref<Renderer>(&plain)}}});
    EXPECT_EQ(centre(), (Pixel{0, 255, 0}));  // 5 m away: about 0.17 of the view's height
    world.engine().find("MainCamera")->transform().setPosition({0, 0, 3});
    EXPECT_EQ(centre(), (Pixel{255, 0, 0}));  // 2 m away: about 0.43
}

// Lit surfaces are brighter facing the sun than facing away from it.
TEST_F(SceneRendererTest, SunLightsTheSideFacingIt) {
    // The sun shines from behind the camera, along +z: the box's face towards the camera is lit.
    Entity& sun = world.entity("Sun");
    sun.transform().setEulerAngles({0, 0, 0});
    sun.addComponent<Light>();
    box("Lit", {0, 0, 5}, {0.8f, 0.8f, 0.8f, 1}, false);
    const auto towards = centre();
    sun.transform().setEulerAngles({0, 180, 0});
    const auto away = centre();
    EXPECT_GT(towards[0], away[0] + 60);
}

// A picture on a material colours the surface; a picture that cannot be read
// leaves the plain colour and a warning.
TEST_F(SceneRendererTest, TexturesColourTheSurface) {
    const auto folder = std::filesystem::temp_directory_path() / ("renderer_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    PixelImage picture{2, 2, std::vector<std::uint8_t>(16, 0)};
    for (int i = 0; i < 4; ++i) picture.rgba[std::size_t(i) * 4 + 1] = 200, picture.rgba[std::size_t(i) * 4 + 3] = 255;
    ASSERT_TRUE(GlContext::writePng((folder / "green.png").string(), picture));
    MeshRenderer& r = box("Painted", {0, 0, 5}, {1, 1, 1, 1});
    r.material.texture = (folder / "green.png").string();
    const auto painted = centre();
    EXPECT_EQ(painted[0], 0);
    EXPECT_NEAR(painted[1], 200, 2);
    r.material.texture = (folder / "missing.png").string();
    EXPECT_EQ(centre(), (std::array<int, 3>{255, 255, 255}));
    EXPECT_TRUE(world.log().containsFragment("missing.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sanctuary
