/*
 * Turns look input, state changes, zoom, shakes and recoil into view angles and field of view, and
 * checks the values frame by frame. The fixture builds a body with an event hub and a child object
 * that holds both the lens and the player camera. Tests write input or send events to the hub,
 * step the engine so that the camera picks them up, then read the results from the hub, the camera
 * or the lens.
 */
#include "platform/engine/math.h"
#include "platform/fps/player_camera.h"
#include "platform/render/camera.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::fps {
namespace {

using sr::testing::TestEngine;

// A body with a hub and a camera child; the look delta is written into the hub as the input
// pass would.
class View : public ::testing::Test {
 protected:
  View() {
    GameObject& body = test->CreateObject("Player");
    hub = body.AddComponent<PlayerEventHub>();
    GameObject& eye = test->CreateObject("Eye", &body.transform());
    eye.transform().set_localPosition({0, 1.6f, 0});
    lens = eye.AddComponent<Camera>();
    camera = eye.AddComponent<PlayerCamera>([](PlayerCamera& c) {
      // Only Default is supplied here, with a field of view of 70; the Freeze test relies on that.
      c.states = {std::make_shared<CameraState>(CameraState{"Default", 70, true, true})};
      c.zoomFieldOfView = 30;
    });
    test.Step();
  }
  void Look(glm::vec2 delta, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The delta is written again before each frame and zeroed after the last, so later steps do
      // not go on turning the view.
      hub->InputSmoothLook.Set(delta);
      test.Step();
    }
    hub->InputSmoothLook.Set(glm::vec2(0.0f));
  }
  TestEngine test;
  PlayerEventHub* hub = nullptr;
  Camera* lens = nullptr;
  PlayerCamera* camera = nullptr;
};

TEST_F(View, LookTurnsTheBodyAndTiltsTheCameraWithinThePitchLimits) {
  // Ten frames of (2, 1) add up to a yaw of 20 and a pitch of -10; the delta counts per frame and
  // is not multiplied by the frame time.
  Look({2, 1}, 10);
  EXPECT_NEAR(hub->Rotation.Get().y, 20.0f, 1e-3f);
  EXPECT_NEAR(camera->pitch(), -10.0f, 1e-3f) << "looking up is a negative pitch";
  EXPECT_NEAR(hub->Rotation.Get().x, 350.0f, 1e-3f) << "the value reads 0..360";
  EXPECT_NEAR(math::EulerAngles(hub->transform().rotation()).y, 20.0f, 1e-3f);
  // Another 300 degrees upwards would pass the limit by far, so the pitch stops exactly at
  // pitchMin.
  Look({0, 30}, 10);
  EXPECT_FLOAT_EQ(camera->pitch(), camera->pitchMin);
  // x is the pitch and y the yaw: 400 becomes 40 and 370 becomes 10.
  hub->Rotation.Set({400, 370});  // written as angles, brought into range
  EXPECT_FLOAT_EQ(camera->pitch(), 40.0f);
  EXPECT_NEAR(camera->yaw(), 10.0f, 1e-3f);
}

TEST_F(View, FreezeStopsTheLookAndZoomNarrowsTheView) {
  EXPECT_FLOAT_EQ(lens->fieldOfView, 70.0f);
  ASSERT_TRUE(camera->SetState("Freeze")) << "Freeze exists even when the data leaves it out";
  EXPECT_FALSE(camera->state().look);
  EXPECT_FALSE(camera->state().bob);
  Look({5, 5}, 5);
  EXPECT_FLOAT_EQ(hub->Rotation.Get().y, 0.0f);
  EXPECT_FALSE(camera->SetState("Nope"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "no state named 'Nope'"));
  EXPECT_TRUE(camera->SetState("Default"));

  hub->Zoom.Start();
  // Sixty frames are one second. The view approaches its target gradually, hence the tolerance of
  // 0.1 degrees.
  test.Step(60);
  EXPECT_NEAR(lens->fieldOfView, 30.0f, 0.1f);
  hub->Zoom.Stop();
  test.Step(60);
  EXPECT_NEAR(lens->fieldOfView, 70.0f, 0.1f);
}

TEST_F(View, ShakeFromTheMessageAndRecoilKickSettleBack) {
  // The message goes to the body while the camera sits on the child; the hub on the body passes it
  // on.
  hub->gameObject().SendMessage("CameraBombShake", 1.0f);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 1.0f);
  test.Step();
  EXPECT_GT(math::Angle(camera->transform().localRotation(), math::kIdentity), 0.0f) << "shaking";
  // With the frame before, 21 frames or 0.35 s have passed, longer than the quarter second the
  // shake lasts.
  test.Step(20);
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 0.0f) << "strength 1 is gone in a quarter second";
  EXPECT_LT(math::Angle(camera->transform().localRotation(), math::kIdentity), 1e-3f);

  hub->RecoilKick.Send(0.0f, 2.0f);
  EXPECT_FLOAT_EQ(camera->kick().y, 2.0f * camera->kickScale);
  test.Step(30);
  EXPECT_LT(camera->kick().y, 0.01f) << "the kick settles; the view's own pitch is unchanged";
  EXPECT_FLOAT_EQ(camera->pitch(), 0.0f);
}

}  // namespace
}  // namespace sr::fps
