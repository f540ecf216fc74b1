/*
 * Combines look input, recoil, shake, head bob and eye height into one view each frame. LateUpdate
 * advances each part on its own, and Apply then writes them together to the body's rotation and
 * this object's local rotation and position. pitch_ and yaw_ hold the look alone; kick and shake
 * are added only in Apply, so they fade without moving the aim. Awake must set the state, the
 * field of view and the starting angles before the first LateUpdate.
 */
#include "platform/fps/player_camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/fps/first_person_controller.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace sr::fps {
namespace {

// The share of a gap closed in `dt` seconds at `rate` per second, frame-rate independent.
float Approach(float rate, float dt) { return 1.0f - std::exp(-std::max(rate, 0.0f) * dt); }

}  // namespace

Camera* PlayerCamera::camera() const { return GetComponent<Camera>(); }

// The transform that takes the yaw: the hub's object, else the parent, else this one.
Transform& PlayerCamera::Body() const {
  const PlayerEventHub* h = hub();
  return h ? h->transform() : (transform().parent() ? *transform().parent() : transform());
}

void PlayerCamera::Awake() {
  if (states.empty()) {
    states.push_back(std::make_shared<CameraState>(CameraState{"Default", 60.0f, true, true}));
  }
  const bool hasFreeze = std::any_of(states.begin(), states.end(), [](const auto& s) { return s && s->name == "Freeze"; });
  if (!hasFreeze) {
    // Freeze borrows the first state's field of view, so freezing a player in that state does not
    // change the zoom.
    const float fov = states.front() ? states.front()->fieldOfView : 60.0f;
    states.push_back(std::make_shared<CameraState>(CameraState{"Freeze", fov, false, false}));
  }
  if (!SetState(startState)) SetState(states.front()->name);
  // Starts at the target, so the first frames do not ease in from fov_'s initial 60.
  fov_ = TargetFieldOfView();
  preferenceShown_ = fieldOfViewPreference;
  if (Camera* cam = camera()) cam->fieldOfView = fov_;
  const glm::vec3 body = math::EulerAngles(Body().rotation());
  yaw_ = body.y;
  // DeltaAngle makes the angle signed before the clamp: 350 becomes -10 and is kept, where
  // clamping 350 itself would give 85.
  pitch_ = std::clamp(math::DeltaAngle(0.0f, math::EulerAngles(transform().localRotation()).x), pitchMin, pitchMax);
}

// The zoom wins over the preference, and the preference over the state. zoomFieldOfView is not
// clamped here; LateUpdate clamps what reaches the camera.
float PlayerCamera::TargetFieldOfView() const {
  const PlayerEventHub* h = hub();
  if (h && h->Zoom.Active()) return zoomFieldOfView;
  return fieldOfViewPreference > 0.0f ? std::clamp(fieldOfViewPreference, 1.0f, 179.0f) : current_.fieldOfView;
}

// The first entry of that name wins. It is copied, so later edits to the entry have no effect
// until the state is set again. On failure the current state stays.
bool PlayerCamera::SetState(const std::string& name) {
  for (const auto& s : states) {
    if (s && s->name == name) {
      current_ = *s;
      current_.fieldOfView = std::clamp(current_.fieldOfView, 1.0f, 179.0f);
      return true;
    }
  }
  log::Warning("{}: the player camera has no state named '{}'", gameObject().name(), name);
  return false;
}

// Works in a state without look too, since that flag only gates the input in LateUpdate.
void PlayerCamera::SetLook(glm::vec2 pitchYaw) {
  pitch_ = std::clamp(math::DeltaAngle(0.0f, pitchYaw.x), pitchMin, pitchMax);
  yaw_ = math::Repeat(pitchYaw.y, 360.0f);
  Apply();
}

// Kicks add up until they recover. With kickScale 0.6, a y of 2 raises the view by 1.2 degrees,
// and an x of 1 turns it by a random amount between -0.6 and 0.6.
void PlayerCamera::Kick(float x, float y) {
  kick_.x += Random::Global().Range(-x, x) * kickScale;
  kick_.y += std::max(y, 0.0f) * kickScale;
}

void PlayerCamera::Shake(float strength) {
  // Shakes do not add up; the stronger one stays. An infinite strength would never decay, so it is
  // dropped.
  if (std::isfinite(strength)) shake_ = std::max(shake_, strength);
}

void PlayerCamera::BindToHub(PlayerEventHub& hub) {
  // A pitch of -10 reads as 350, and SetLook turns 350 back into -10, so a value read here can be
  // written back unchanged.
  hub.Rotation.Provide(
      this, [this] { return glm::vec2(math::Repeat(pitch_, 360.0f), math::Repeat(yaw_, 360.0f)); },
      [this](const glm::vec2& look) { SetLook(look); });
  hub.CameraShake.Listen(this, [this](float strength) { Shake(strength); });
  hub.RecoilKick.Listen(this, [this](float x, float y) { Kick(x, y); });
}

void PlayerCamera::LateUpdate() {
  const float dt = time().deltaTime;
  PlayerEventHub* h = hub();
  if (h && current_.look) {
    // Mouse and stick y read up-positive; a positive pitch looks down.
    const glm::vec2 look = h->InputSmoothLook.Get();
    yaw_ = math::Repeat(yaw_ + look.x, 360.0f);
    pitch_ = std::clamp(pitch_ - look.y, pitchMin, pitchMax);
  }

  // Eye height follows the capsule, so a crouch lowers the view smoothly.
  const auto* controller = gameObject().GetComponentInParent<FirstPersonController>();
  if (controller) {
    const float target = controller->Height() - eyeBelowTop;
    // A negative height marks the first frame, which takes the target directly. Later, at speed 10
    // and dt 0.1, Approach gives about 0.63, so an eye at 1.68 heading for 0.88 moves to about
    // 1.17.
    eyeHeight_ = eyeHeight_ < 0 ? target : eyeHeight_ + (target - eyeHeight_) * Approach(eyeHeightSpeed, dt);
  } else if (eyeHeight_ < 0) {
    eyeHeight_ = transform().localPosition().y;
  }

  // Head bob: one cycle per stride walked, easing out when the walk stops.
  float bobTarget = 0;
  if (controller && current_.bob && controller->Grounded()) {
    const glm::vec3 v = controller->Velocity();
    const float speed = glm::length(glm::vec2(v.x, v.z));
    if (speed > bobMinSpeed && bobStride > 0) {
      // Walking one bobStride turns the phase once: at 3.6 units per second and a stride of 1.8
      // that takes half a second. The wrap keeps the phase small, so it does not lose float
      // precision.
      bobPhase_ = std::fmod(bobPhase_ + speed * dt / bobStride * 2.0f * glm::pi<float>(), 2.0f * glm::pi<float>());
      // Doubling the phase gives two swings per stride, one for each step.
      bobTarget = std::sin(bobPhase_ * 2.0f) * bobAmplitude;
    }
  }
  bobOffset_ += (bobTarget - bobOffset_) * Approach(20.0f, dt);

  kick_ *= 1.0f - Approach(kickRecovery, dt);
  if (shake_ > 0) {
    Random& random = Random::Global();
    // At strength 1 and shakeDegrees 3, pitch and yaw jump within 3 degrees either way and roll
    // within 1.5. With shakeDecay 4 the strength is used up after a quarter of a second.
    const float degrees = shake_ * shakeDegrees;
    shakeAngles_ = glm::vec3(random.Range(-degrees, degrees), random.Range(-degrees, degrees),
                             random.Range(-degrees, degrees) * 0.5f);
    shake_ = std::max(0.0f, shake_ - shakeDecay * dt);
  } else {
    shakeAngles_ = glm::vec3(0.0f);
  }

  const float fovTarget = TargetFieldOfView();
  // Easing moves nothing while dt is 0, so a changed preference is put into fov_ directly.
  if (fieldOfViewPreference != preferenceShown_) {
    preferenceShown_ = fieldOfViewPreference;
    fov_ = fovTarget;
  }
  fov_ += (fovTarget - fov_) * Approach(fieldOfViewSpeed, dt);
  if (Camera* cam = camera()) cam->fieldOfView = std::clamp(fov_, 1.0f, 179.0f);
  Apply();
}

void PlayerCamera::Apply() {
  Transform& body = Body();
  // When the body is this same transform the yaw is skipped, as the local rotation set below would
  // overwrite it.
  if (&body != &transform()) body.set_rotation(math::QuatFromEuler(0.0f, yaw_, 0.0f));
  // The kick is subtracted because negative pitch looks up. The pitch limits bind pitch_ alone, so
  // a kick of 3 at -85 shows -88.
  const glm::vec3 local(shakeAngles_.x + pitch_ - kick_.y, shakeAngles_.y + kick_.x, shakeAngles_.z);
  transform().set_localRotation(math::QuatFromEuler(local));
  // Before the first LateUpdate the height is still unset, so an early SetLook turns the view
  // without moving it.
  if (eyeHeight_ >= 0) {
    glm::vec3 p = transform().localPosition();
    p.y = eyeHeight_ + bobOffset_;
    transform().set_localPosition(p);
  }
}

SR_RECORD(CameraState) {
  type.Field("name", &CameraState::name)
      .Field("fieldOfView", &CameraState::fieldOfView).Above(0).AtMost(179)
      .Field("bob", &CameraState::bob)
      .Field("look", &CameraState::look);
}

SR_COMPONENT(PlayerCamera, PlayerComponent) {
  type.Field("states", &PlayerCamera::states)
      .Field("startState", &PlayerCamera::startState)
      .Field("pitchMin", &PlayerCamera::pitchMin).Range(-90, 90)
      .Field("pitchMax", &PlayerCamera::pitchMax).Range(-90, 90)
      .Field("zoomFieldOfView", &PlayerCamera::zoomFieldOfView).Above(0).AtMost(179)
      .Field("fieldOfViewSpeed", &PlayerCamera::fieldOfViewSpeed)
      .Field("eyeBelowTop", &PlayerCamera::eyeBelowTop)
      .Field("eyeHeightSpeed", &PlayerCamera::eyeHeightSpeed)
      .Field("bobAmplitude", &PlayerCamera::bobAmplitude)
      .Field("bobStride", &PlayerCamera::bobStride)
      .Field("bobMinSpeed", &PlayerCamera::bobMinSpeed)
      .Field("shakeDegrees", &PlayerCamera::shakeDegrees)
      .Field("shakeDecay", &PlayerCamera::shakeDecay)
      .Field("kickScale", &PlayerCamera::kickScale)
      .Field("kickRecovery", &PlayerCamera::kickRecovery)
      .Operation("SetState", &PlayerCamera::SetState)
      .Operation("Shake", &PlayerCamera::Shake);
}

}  // namespace sr::fps
