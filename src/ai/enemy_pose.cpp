#include "ai/enemy_pose.h"

#include "platform/anim/animator.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

constexpr float kPi = 3.14159265f;

// 0 → 1 → 0 over t in [a, b], smoothly; 0 outside.
float Bump(float t, float a, float b) {
  if (t <= a || t >= b) return 0;
  return std::sin((t - a) / (b - a) * kPi);
}

float Ramp(float t, float a, float b) { return std::clamp((t - a) / (b - a), 0.0f, 1.0f); }

struct Key {
  float t;      // normalized clip time
  float pitch;  // degrees; 1000 stands for the rest pose
};

// The pitch at `t` between keys, linearly; `rest` fills in for the rest-pose keys.
template <std::size_t N>
float Keyed(const Key (&keys)[N], float t, float rest) {
  auto value = [rest](const Key& k) { return k.pitch == 1000 ? rest : k.pitch; };
  for (std::size_t i = 1; i < N; ++i) {
    if (t <= keys[i].t) {
      const float f = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
      return value(keys[i - 1]) + (value(keys[i]) - value(keys[i - 1])) * std::clamp(f, 0.0f, 1.0f);
    }
  }
  return value(keys[N - 1]);
}

}  // namespace

EnemyPose::Joint EnemyPose::Bind(const char* path) {
  Joint joint;
  if (Transform* t = transform().Find(path)) {
    joint.bone = Ref<Transform>(t);
    joint.rest = t->localRotation();
  }
  return joint;
}

void EnemyPose::Start() {
  anim_ = Ref<Animator>(GetComponent<Animator>());
  body_ = Ref<Transform>(transform().Find("Body"));
  chest_ = Bind("Body/Chest");
  leftArm_ = Bind("Body/LeftArm");
  rightArm_ = Bind("Body/RightArm");
  leftLeg_ = Bind("Body/LeftLeg");
  rightLeg_ = Bind("Body/RightLeg");
  if (Animator* a = anim_.get()) {
    speed_ = a->ParameterId("Speed");
    jump_ = a->ParameterId("JumpCurve");
  }
}

namespace {

// QuatFromEuler(pitch, 0, roll) in single precision: a turn about x, then one about z. A
// crowd's limbs take about a thousand of these a frame.
glm::quat PitchRoll(float pitch, float roll) {
  glm::quat q = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  if (roll != 0) q = q * glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
  return q;
}

// Writes only a change: a write marks the part and all below it as moved, for the physics
// and the picture to take up again.
void Turn(Transform& t, const glm::quat& rotation) {
  if (std::abs(glm::dot(t.localRotation(), rotation)) < 1.0f - 1e-7f) t.set_localRotation(rotation);
}

}  // namespace

void EnemyPose::Pose(Joint& joint, float pitch, float roll) {
  if (Transform* t = joint.bone.get()) Turn(*t, glm::normalize(joint.rest * PitchRoll(pitch, roll)));
}

void EnemyPose::LateUpdate() {
  Animator* a = anim_.get();
  Transform* body = body_.get();
  if (!a || !a->enabled() || !a->playback() || !body) return;
  const AnimatorPlayback& play = *a->playback();
  const float dt = time().deltaTime;
  const float speed = a->GetFloat(speed_);
  const std::string& state = play.CurrentStateName(0);
  const float t = play.NormalizedTime(0);
  const float along = std::fmod(std::max(t, 0.0f), 1.0f);

  // Walk: the stride follows the speed; a stopped enemy stands still.
  const float stride = std::clamp(speed / 2.0f, 0.0f, 1.0f);
  phase_ += dt * (2.5f + speed * 1.6f);
  const float swing = std::sin(phase_) * 28.0f * stride;

  float leftArm = -swing * 0.4f;
  float rightArm = swing * 0.4f;
  float chestPitch = 0;
  float bodyPitch = 0;
  float sink = 0;
  bool leaping = false;

  // Strikes: the arm's pitch from hanging straight down (0; -90 is straight ahead) through the
  // clip, as keys over its normalized time. The boxes open in the downswing.
  static constexpr Key kSwipe[] = {{0, 1000}, {0.3f, -160}, {0.45f, -70}, {0.65f, -50}, {1, 1000}};
  static constexpr Key kLeap[] = {{0, 1000}, {0.35f, -170}, {0.55f, -80}, {0.8f, -60}, {1, 1000}};
  static constexpr Key kSmash[] = {{0, 1000}, {0.4f, -170}, {0.52f, -70}, {0.7f, -60}, {1, 1000}};
  if (state == "Attack1") {
    rightArm = Keyed(kSwipe, along, armPitch) - armPitch;
    chestPitch = 12.0f * Bump(along, 0.3f, 0.7f);
  } else if (state == "Attack2" || state == "Smash") {
    leftArm = rightArm = Keyed(state == "Smash" ? kSmash : kLeap, along, armPitch) - armPitch;
    chestPitch = 20.0f * Bump(along, 0.4f, 0.9f);
    leaping = state == "Attack2";
  } else if (state == "DeathFront") {
    bodyPitch = -80.0f * Ramp(t, 0.0f, 0.7f) * Ramp(t, 0.0f, 0.7f);
    leftArm = rightArm = -armPitch * Ramp(t, 0.0f, 0.4f) - 20.0f;
  } else if (state == "DeathLegs") {
    sink = 0.45f * Ramp(t, 0.0f, 0.5f);
    bodyPitch = 70.0f * Ramp(t, 0.3f, 0.9f);
  }

  // The hurt layer: a flinch back while it weighs in.
  const float hurt = a->layerCount() > 1 ? a->GetLayerWeight(1) : 0.0f;
  if (hurt > 0) chestPitch -= 18.0f * hurt * Bump(std::fmod(std::max(play.NormalizedTime(1), 0.0f), 1.0f), 0, 1);

  // The leap lifts the body by the curve each frame and lets it settle afterwards.
  const float jump = a->GetFloat(jump_);
  if (leaping && jump != 0) {
    hop_ = std::max(0.0f, hop_ + jump);
  } else {
    hop_ = std::max(0.0f, hop_ - 3.0f * dt);
  }

  if (const glm::vec3 lift{0, hop_ - sink, 0}; body->localPosition() != lift) body->set_localPosition(lift);
  Turn(*body, PitchRoll(bodyPitch, 0));
  Pose(chest_, chestPitch);
  Pose(leftArm_, leftArm);
  Pose(rightArm_, rightArm);
  Pose(leftLeg_, swing);
  Pose(rightLeg_, -swing);
}

SR_COMPONENT(EnemyPose, Component) { type.Field("armPitch", &EnemyPose::armPitch).Field("hunch", &EnemyPose::hunch); }

}  // namespace sr
