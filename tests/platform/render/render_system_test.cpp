/*
 * Checks what the render system hands to its back end for a frame: meshes, lights, cameras,
 * particles and environment. Most tests load one scene, change components, step the engine and
 * read the last frame kept by the null back end. A frame lists the meshes once, and each camera
 * view refers to them by index, so gathering and culling are checked apart. Further tests work
 * without that scene on the detail level of round meshes, the error for a bad field, and the fog
 * and sky formulas.
 */
#include "platform/render/render_system.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_manager.h"
#include "support/test_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace sr::testing {
namespace {

// Each object stands for one reason to be drawn or not: Behind is outside the view, GhostLayer is
// on layer 3 while the camera's mask holds 0 and 25, Off is inactive, and Hidden is disabled in
// SetUp. The crates and the sphere have distinct z positions because VisibleNames tells them apart
// by z; change one and that function must follow.
const std::map<std::string, std::string> kData = {
    {"build.yaml", "scenes: [Yard]\n"},
    {"assets/Red.yaml", "type: Material\ncolor: [1, 0, 0, 1]\n"},
    {"scenes/Yard.yaml", R"(
objects:
  - name: Eye
    tag: MainCamera
    components:
      - type: Camera
        fieldOfView: 50
        cullingMask: [0, 25]
  - name: Environment
    components:
      - type: RenderSettings
        fog: true
        fogMode: Linear
        fogStartDistance: 10
        fogEndDistance: 60
        sky: Color
        skyColor: [0.1, 0.2, 0.3, 1]
  - name: Sun
    rotation: [50, 30, 0]
    components:
      - type: Light
        lightType: Directional
        intensity: 0.8
  - name: Flash
    position: [0, 1, 3]
    components:
      - type: Light
        lightType: Point
        color: [1, 0.8, 0.4, 1]
        range: 4
  - name: CrateA
    position: [0, 0, 10]
    components:
      - {type: MeshRenderer, mesh: Box, material: Red}
  - name: CrateB
    position: [2, 0, 12]
    scale: [2, 2, 2]
    components:
      - {type: MeshRenderer, mesh: Box, material: Red}
  - name: Behind
    position: [0, 0, -10]
    components:
      - {type: MeshRenderer, mesh: Sphere, material: {color: [0, 1, 0, 0.5]}}
  - name: Hidden
    position: [0, 0, 8]
    components:
      - {type: MeshRenderer, mesh: Capsule}
  - name: GhostLayer
    layer: 3
    position: [0, 0, 8]
    components:
      - {type: MeshRenderer, mesh: Cylinder}
  - name: Off
    active: false
    position: [0, 0, 8]
    components:
      - {type: MeshRenderer, mesh: Quad}
  - name: Dust
    position: [0, 0, 5]
    components:
      - type: ParticleSystem
        playOnAwake: false
        startLifetime: [1, 1]
        randomSeed: 7
)"}};

class RenderFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    system = &test->AddSystem<RenderSystem>();
    // A failed load ends SetUp here, before the lookup below would dereference an object that is
    // not there.
    ASSERT_TRUE(test.LoadScene("Yard"));
    test.Find("Hidden")->GetComponent<MeshRenderer>()->set_enabled(false);
  }
  // The cast is unchecked and relies on the system running with the null back end, since no other
  // one is installed here.
  const NullRenderBackend& backend() { return static_cast<NullRenderBackend&>(system->backend()); }
  // Turns a view's indices into names by reading the translation in the fourth column of each
  // world matrix. Exact comparison works because the scene's z values are small whole numbers.
  // Hidden and GhostLayer share z = 8, so either would show up as "other".
  std::vector<std::string> VisibleNames(const RenderFrame& frame, const CameraView& view) {
    std::vector<std::string> names;
    for (std::uint32_t i : view.visibleMeshes) {
      const glm::vec3 p(frame.meshes[i].world[3]);
      names.push_back(p.z == 10 ? "CrateA" : p.z == 12 ? "CrateB" : p.z == -10 ? "Behind" : "other");
    }
    return names;
  }
  TestEngine test{kData};
  RenderSystem* system = nullptr;
};

TEST_F(RenderFrames, GatherWhatTheSceneShows) {
  test.Step();
  ASSERT_EQ(backend().framesRendered(), 1);
  const RenderFrame& frame = backend().lastFrame();
  EXPECT_EQ(frame.screenSize, glm::ivec2(1280, 720));

  // Enabled renderers on active objects, whatever the camera sees.
  ASSERT_EQ(frame.meshes.size(), 4u);
  const auto crate = std::find_if(frame.meshes.begin(), frame.meshes.end(),
                                  [](const MeshDraw& d) { return d.world[3].z == 12; });
  ASSERT_NE(crate, frame.meshes.end());
  EXPECT_EQ(crate->mesh, PrimitiveMesh::Box);
  EXPECT_EQ(crate->material->color, glm::vec4(1, 0, 0, 1));
  // Extents are half sizes: a unit box scaled by 2 reaches 1 from its centre.
  EXPECT_EQ(crate->bounds.extents, glm::vec3(1, 1, 1));  // scaled by 2
  EXPECT_EQ(crate->material, frame.meshes[0].material) << "both crates share the Red asset";

  // The camera shows what is in front of it and on its layers.
  ASSERT_EQ(frame.cameras.size(), 1u);
  const CameraView& view = frame.cameras[0];
  EXPECT_TRUE(view.main);
  // The order of visible meshes is left open, so only the set is compared.
  EXPECT_THAT(VisibleNames(frame, view), ::testing::UnorderedElementsAre("CrateA", "CrateB"));
  EXPECT_EQ(view.pixelRect, glm::ivec4(0, 0, 1280, 720));

  // The sun first, then the lamps.
  ASSERT_EQ(frame.lights.size(), 2u);
  EXPECT_EQ(frame.lights[0].type, LightType::Directional);
  EXPECT_FLOAT_EQ(frame.lights[0].intensity, 0.8f);
  EXPECT_EQ(frame.lights[1].type, LightType::Point);
  EXPECT_EQ(frame.lights[1].position, glm::vec3(0, 1, 3));
  EXPECT_FLOAT_EQ(frame.lights[1].range, 4.0f);

  EXPECT_TRUE(frame.environment.fog);
  EXPECT_EQ(frame.environment.fogMode, FogMode::Linear);
  // Linear fog from 10 to 60 leaves (60 - 35) / 50 = 0.5 at distance 35.
  EXPECT_FLOAT_EQ(frame.environment.FogVisibility(35), 0.5f);
  EXPECT_EQ(frame.environment.SkyColorAt({0, 1, 0}), glm::vec4(0.1f, 0.2f, 0.3f, 1));
  // Dust does not play on awake and nothing was emitted, and a system without particles adds no
  // batch.
  EXPECT_TRUE(frame.particleBatches.empty());
}

// A quality level set on the application picks its entry: nearer draw distance leaves far
// meshes out (CrateB's box reaches to z = 11), fewer particles are drawn, and the renderer is
// told how many local lights to shade. The list clamps an out-of-range level.
TEST_F(RenderFrames, TheQualityLevelTradesWhatIsDrawn) {
  // Emitted once for all three cases: the particles live 1 s and the loop takes three frames, so
  // all ten are still alive in the last.
  test.Find("Dust")->GetComponent<ParticleSystem>()->Emit(10);
  // At level 0 the limit of 10.5 keeps CrateA, whose box starts at 9.5, and a share of 0.3 draws 3
  // of the 10 particles. At level 1 a draw distance of 0 means no limit, and the render scale left
  // out defaults to 1.
  system->SetQualityLevels({{.maxLocalLights = 1, .drawDistance = 10.5f, .particleShare = 0.3f, .renderScale = 0.5f},
                            {.maxLocalLights = 8, .drawDistance = 0.0f, .particleShare = 1.0f}});
  Application& app = test->application();
  const int before = app.qualityLevel();
  struct Case {
    int level;
    int lights;
    std::vector<std::string> visible;
    std::uint32_t particles;
  };
  // Level 99 is expected to behave like the last entry, level 1.
  for (const Case& c : {Case{0, 1, {"CrateA"}, 3}, Case{1, 8, {"CrateA", "CrateB"}, 10}, Case{99, 8, {"CrateA", "CrateB"}, 10}}) {
    SCOPED_TRACE(c.level);
    app.SetQualityLevel(c.level);
    test.Step();
    const RenderFrame& frame = backend().lastFrame();
    EXPECT_EQ(frame.maxLocalLights, c.lights);
    EXPECT_FLOAT_EQ(frame.renderScale, c.level == 0 ? 0.5f : 1.0f);
    EXPECT_THAT(VisibleNames(frame, frame.cameras[0]), ::testing::UnorderedElementsAreArray(c.visible));
    ASSERT_EQ(frame.particleBatches.size(), 1u);
    EXPECT_EQ(frame.particleBatches[0].count, c.particles);
    EXPECT_EQ(frame.particles.size(), c.particles);
  }
  app.SetQualityLevel(before);
}

// All changes are made before a single step, so one frame has to show them together.
TEST_F(RenderFrames, FollowChangesFromFrameToFrame) {
  system->SetDynamicLighting(false);
  test.Find("CrateA")->SetActive(false);
  test.Find("Hidden")->GetComponent<MeshRenderer>()->set_enabled(true);
  test.Find("Eye")->transform().set_eulerAngles({0, 180, 0});  // now facing the sphere behind
  test.Find("Dust")->GetComponent<ParticleSystem>()->Emit(20);
  test.Step();
  const RenderFrame& frame = backend().lastFrame();
  ASSERT_EQ(frame.lights.size(), 1u) << "point and spot lights go with dynamic lighting";
  EXPECT_EQ(frame.lights[0].type, LightType::Directional);
  // Still four: CrateA dropped out and Hidden came in.
  EXPECT_EQ(frame.meshes.size(), 4u);
  EXPECT_THAT(VisibleNames(frame, frame.cameras[0]), ::testing::ElementsAre("Behind"));
  // Particles are gathered whatever the camera sees: Dust at z = 5 is now behind it and still has
  // its batch.
  ASSERT_EQ(frame.particleBatches.size(), 1u);
  EXPECT_EQ(frame.particleBatches[0].count, 20u);
  EXPECT_EQ(frame.particles.size(), 20u);

  test.Find("Eye")->SetActive(false);
  test.Step();
  // Without an active camera a frame is still rendered, with an empty camera list, so the count
  // goes up to 2.
  EXPECT_TRUE(backend().lastFrame().cameras.empty());
  EXPECT_EQ(backend().framesRendered(), 2);
}

TEST_F(RenderFrames, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
  auto* a = test.Find("CrateA")->GetComponent<MeshRenderer>();
  auto* b = test.Find("CrateB")->GetComponent<MeshRenderer>();
  // The first call to material() gives this renderer its own copy of the shared asset, and later
  // calls return that same copy. Reading through drawnMaterial() shows which of the two is in use.
  a->material().color = {0, 0, 1, 1};
  EXPECT_EQ(a->drawnMaterial().color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(b->drawnMaterial().color, glm::vec4(1, 0, 0, 1));
  a->material().texture = "crosshair";  // the same copy, not a second one
  EXPECT_EQ(a->drawnMaterial().color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(a->drawnMaterial().texture, "crosshair");
  // The behind sphere's inline material blends.
  EXPECT_TRUE(test.Find("Behind")->GetComponent<MeshRenderer>()->drawnMaterial().blended());
}

// The detail a camera draws a round mesh at follows its round radius on screen: a 60° camera
// 720 pixels high spans 623.5 pixels per unit at distance 1, so a sphere 0.3 across shows
// 93.5 / d pixels of radius at distance d from its box.
TEST(MeshDetailLevels, FollowTheRoundRadiusOnScreen) {
  CameraView camera;
  camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1280.0f / 720.0f, 0.3f, 1000.0f);
  camera.pixelRect = {0, 0, 1280, 720};
  auto draw = [](PrimitiveMesh mesh, glm::vec3 scale, float distance) {
    MeshDraw d;
    d.mesh = mesh;
    // The distance is measured to the near face of the box, so the centre sits half the depth
    // further on. A sphere 0.3 across at distance 5 has its centre at z = 5.15.
    d.world = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, distance + scale.z * 0.5f}), scale);
    d.bounds = PrimitiveMeshData(mesh).bounds.Transformed(d.world);
    return d;
  };
  // What counts is the largest radius of the round outline. The tall sphere has a radius of 1.5,
  // or 47 px at 20 units, and gets full detail. The capsule's height is ignored: its radius of 0.1
  // shows as 6.2 px at 10 units and gets the coarsest level. With the camera inside the shape the
  // distance is negative, and full detail is expected.
  const struct {
    const char* what;
    MeshDraw draw;
    int detail;
  } cases[] = {
      {"sphere far off (4.7 px)", draw(PrimitiveMesh::Sphere, glm::vec3(0.3f), 20), 3},
      {"sphere in the room (18.7 px)", draw(PrimitiveMesh::Sphere, glm::vec3(0.3f), 5), 1},
      {"sphere close up (47 px)", draw(PrimitiveMesh::Sphere, glm::vec3(0.3f), 2), 0},
      {"sphere stretched tall counts its height", draw(PrimitiveMesh::Sphere, {0.3f, 3.0f, 0.3f}, 20), 0},
      {"a long capsule is as round as it is wide", draw(PrimitiveMesh::Capsule, {0.2f, 3.0f, 0.2f}, 10), 3},
      {"cylinder wide in z", draw(PrimitiveMesh::Cylinder, {0.2f, 0.2f, 2.0f}, 10), 0},
      {"a box has one level", draw(PrimitiveMesh::Box, glm::vec3(0.3f), 100), 0},
      {"the camera inside the shape", draw(PrimitiveMesh::Sphere, glm::vec3(0.3f), -0.1f), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MeshDetail(c.draw, camera), c.detail) << c.what;

  // Orthographic: the size on screen is the same at any distance (10 units high: 72 px a unit).
  camera.projection = glm::orthoLH_NO(-8.89f, 8.89f, -5.0f, 5.0f, 0.3f, 1000.0f);
  // A radius of 0.15 at 72 px a unit is 10.8 px, which falls in the range of level 2, near or far.
  EXPECT_EQ(MeshDetail(draw(PrimitiveMesh::Sphere, glm::vec3(0.3f), 2), camera), 2);
  EXPECT_EQ(MeshDetail(draw(PrimitiveMesh::Sphere, glm::vec3(0.3f), 500), camera), 2);
}

TEST(RenderData, BadRenderFieldsNameTheField) {
  TestEngine test(std::map<std::string, std::string>{
      {"build.yaml", "scenes: [Bad]\n"},
      {"scenes/Bad.yaml", "objects:\n  - name: L\n    components:\n      - {type: Light, lightType: Sun}\n"}});
  // Loaded directly through the scene manager because the load is meant to fail: Sun is not a
  // known light type.
  EXPECT_FALSE(test->scenes().LoadSceneNow("Bad"));
  EXPECT_TRUE(test.logs().Contains("lightType")) << "the error names the field";
}

TEST(FogAndSky, ModesFallOffAsDocumented) {
  Environment e;
  EXPECT_EQ(e.FogVisibility(1000), 1.0f) << "no fog";
  e.fog = true;
  e.fogDensity = 0.1f;
  e.fogMode = FogMode::Exponential;
  // Density times distance is 0.1 × 10 = 1. The squared mode below squares that product, so at
  // distance 20 it is 2² = 4.
  EXPECT_NEAR(e.FogVisibility(10), std::exp(-1.0f), 1e-6f);
  e.fogMode = FogMode::ExponentialSquared;
  EXPECT_NEAR(e.FogVisibility(20), std::exp(-4.0f), 1e-6f);
  e.fogMode = FogMode::Linear;
  e.fogStartDistance = 10;
  e.fogEndDistance = 20;
  // Linear fog is clamped: fully clear before the start distance, fully fogged past the end.
  EXPECT_EQ(e.FogVisibility(5), 1.0f);
  EXPECT_EQ(e.FogVisibility(25), 0.0f);
  e.sky = SkyMode::Gradient;
  // Straight up, level and straight down must give the three gradient colours exactly, with no
  // blending left over.
  EXPECT_EQ(e.SkyColorAt({0, 1, 0}), e.skyColor);
  EXPECT_EQ(e.SkyColorAt({1, 0, 0}), e.horizonColor);
  EXPECT_EQ(e.SkyColorAt({0, -1, 0}), e.groundColor);
}

}  // namespace
}  // namespace sr::testing
