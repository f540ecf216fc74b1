/*
 * Checks a camera's conversions between world, viewport, screen pixels and rays, and how the main
 * camera is chosen. Tests place cameras in a small engine and compare results with values worked
 * out by hand from the field of view, aspect and transform. Viewport x and y run from 0 to 1 from
 * the bottom left, and z carries the depth in front of the camera in world units. Inverse
 * conversions are checked by going out and back, and the matrices by repeating the projection by
 * hand.
 */
#include "platform/render/camera.h"

#include "platform/engine/math.h"
#include "platform/render/screen.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr::testing {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Cameras : public ::testing::Test {
 protected:
  // The screen size is static state, and one test below changes it to 800 × 480, so each test
  // starts by setting it again.
  void SetUp() override { Screen::SetSize(1280, 720); }
  Camera* AddCamera(const std::string& name, const std::string& tag = "MainCamera") {
    GameObject& object = test->CreateObject(name);
    object.set_tag(tag);
    return object.AddComponent<Camera>();
  }
  TestEngine test;
};

TEST_F(Cameras, ProjectPointsToViewportAndScreen) {
  Camera* camera = AddCamera("Eye");
  const float aspect = 1280.0f / 720.0f;
  // Half the view height per unit of depth: tan 30° is about 0.577, so at depth 10 the top edge
  // lies 5.77 above the axis and the right edge 10.26 beside it.
  const float halfHeight = std::tan(30.0f * math::kDegToRad);  // 60° vertical field of view
  struct Case {
    glm::vec3 world;
    glm::vec3 viewport;
  };
  // The last case divides by a negative depth: x is half of the half-width at distance 4, so x
  // over depth gives -0.5 in -1..1, which is 0.25 in the viewport.
  const Case cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},                            // straight ahead
      {{10 * halfHeight * aspect, 0, 10}, {1.0f, 0.5f, 10}},     // right edge
      {{0, -10 * halfHeight, 10}, {0.5f, 0.0f, 10}},             // bottom edge
      {{-5 * halfHeight * aspect, 5 * halfHeight, 10}, {0.25f, 0.75f, 10}},
      {{0, 0, -5}, {0.5f, 0.5f, -5}},                            // behind: depth negative
      {{2 * halfHeight * aspect, 0, -4}, {0.25f, 0.5f, -4}},     // behind and right: mirrored left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.world.x << ", " << c.world.y << ", " << c.world.z);
    ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
    // The tolerance is in pixels here, so it is wider than the one for 0..1 viewport values.
    ExpectNear(camera->WorldToScreenPoint(c.world), {c.viewport.x * 1280, c.viewport.y * 720, c.viewport.z}, 1e-2f);
  }
}

TEST_F(Cameras, FollowTheirTransformAndInvertTheirProjection) {
  Camera* camera = AddCamera("Eye");
  camera->transform().set_position({3, 2, 1});
  camera->transform().set_rotation(math::QuatFromEuler(0, 90, 0));  // looks along +x
  ExpectNear(camera->WorldToViewportPoint({13, 2, 1}), {0.5f, 0.5f, 10});
  EXPECT_LT(camera->WorldToViewportPoint({13, 2, 4}).x, 0.5f);  // facing +x, +z is on the left

  camera->transform().set_rotation(math::QuatFromEuler(20, 35, 0));
  // The second point lies behind the camera, so the round trip must also hold for a negative
  // depth.
  for (const glm::vec3& world : {glm::vec3(5, 4, 9), glm::vec3(-3, 0, 2), glm::vec3(10, -6, 30)}) {
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f);
    // The matrices a back end draws with agree with the projection.
    const glm::vec4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    // Clip space divided by w runs from -1 to 1, hence the half and the offset; w itself is the
    // depth that the viewport point reports as z.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
    EXPECT_NEAR(clip.w, viewport.z, 1e-4f);
  }
  const Ray ray = camera->ScreenPointToRay({640, 360, 0});
  ExpectNear(ray.direction, camera->transform().forward());
  // Rays start on the near plane, not at the camera's position.
  ExpectNear(ray.origin, camera->transform().position() + camera->transform().forward() * camera->nearClipPlane);
  // A ray through a pixel passes through the world point seen there.
  const glm::vec3 target(4, 1, 12);
  const Ray through = camera->ScreenPointToRay(camera->WorldToScreenPoint(target));
  ExpectNear(glm::normalize(target - through.origin), through.direction, 1e-3f);
}

TEST_F(Cameras, ScreenSizeAndViewportRectScaleThePixels) {
  Camera* camera = AddCamera("Eye");
  Screen::SetSize(800, 480);
  ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {400, 240, 5});
  camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // right half
  // The rect is in fractions of the screen: 0.5 × 800 gives a left edge and a width of 400, so the
  // centre moves to 400 + 200 = 600.
  EXPECT_EQ(camera->pixelRect(), glm::ivec4(400, 0, 400, 480));
  ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {600, 240, 5});
}

TEST_F(Cameras, OrthographicProjectionIsLinear) {
  Camera* camera = AddCamera("Eye");
  camera->orthographic = true;
  camera->orthographicSize = 5;  // 10 units tall, 10 × 16/9 wide
  // The size is half the height, so y = 5 is the top edge at depth 3 and at depth 300 alike.
  ExpectNear(camera->WorldToViewportPoint({0, 5, 3}), {0.5f, 1.0f, 3});
  ExpectNear(camera->WorldToViewportPoint({0, 5, 300}), {0.5f, 1.0f, 300});
  ExpectNear(camera->ViewportToWorldPoint({0.0f, 0.5f, 2}), {-5 * 1280.0f / 720.0f, 0, 2});
}

TEST_F(Cameras, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = AddCamera("Minimap", "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = AddCamera("Player");
  Camera* second = AddCamera("Cutscene");
  EXPECT_EQ(Camera::main(), first);
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->set_enabled(true);
  EXPECT_EQ(Camera::main(), first);
  test->Destroy(&first->gameObject());
  test.Step();
  EXPECT_EQ(Camera::main(), nullptr);
  // The list ignores tags but leaves out the second camera, whose object is still inactive.
  EXPECT_EQ(Camera::allCameras(test.engine()), std::vector<Camera*>{other});
}

}  // namespace
}  // namespace sr::testing
