/*
 * Turns growl events into a timed HUD caption. OnEnable subscribes to the growl event, Heard
 * filters each growl and writes the label, and Update hides it when its time is up or subtitles
 * are turned off. OnDisable drops the subscription and hides the caption.
 */
#include "player/growl_captions.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "player/player_settings.h"

#include <cmath>
#include <fmt/format.h>

namespace sr::player {

std::string GrowlCaptions::Describe(GrowlKind kind, const glm::vec3& direction) {
  const char* what = kind == GrowlKind::Death ? "A dying howl" : kind == GrowlKind::Chase ? "Snarling, coming closer" : "Growling";
  // Zero is straight ahead and positive is right, with height ignored: (1, 0, 1) gives 45, still
  // ahead, and (-1, 0, 0) gives -90, to the left.
  const float degrees = std::atan2(direction.x, direction.z) * 57.29578f;
  const char* where = std::abs(degrees) <= 45.0f ? "ahead"
                      : std::abs(degrees) >= 135.0f ? "behind you"
                      : degrees > 0.0f           ? "to your right"
                                                 : "to your left";
  return fmt::format("[{}, {}]", what, where);
}

void GrowlCaptions::OnEnable() {
  Ref<GrowlCaptions> self(this);
  subscription_ = NPCController::OnGrowl.Subscribe([self](const NPCController& enemy, GrowlKind kind) {
    if (self) self->Heard(enemy, kind);
  });
  if (label) label->gameObject().SetActive(false);
}

void GrowlCaptions::OnDisable() {
  subscription_.Reset();
  if (label) label->gameObject().SetActive(false);
}

void GrowlCaptions::Heard(const NPCController& enemy, GrowlKind kind) {
  // OnGrowl belongs to the class and not to one engine, so growls from another engine's enemies
  // are skipped here.
  if (&enemy.engine() != &engine() || !PlayerSettings::Current().subtitles || !label) return;
  const Camera* camera = Camera::main(engine());
  if (!camera) return;
  const Transform& eye = camera->transform();
  const glm::vec3 offset = enemy.transform().position() - eye.position();
  if (glm::dot(offset, offset) > range * range) return;
  // The inverse rotation takes the world offset into camera space, which Describe needs.
  label->text = Describe(kind, glm::inverse(eye.rotation()) * offset);
  label->gameObject().SetActive(true);
  hideAt_ = time().unscaledTime + seconds;
}

std::string GrowlCaptions::caption() const {
  return label && label->gameObject().activeInHierarchy() ? label->text : std::string();
}

void GrowlCaptions::Update() {
  // Tests activeSelf, where caption() tests activeInHierarchy, so a caption under a hidden parent
  // still runs out.
  if (!label || !label->gameObject().activeSelf()) return;
  if (!PlayerSettings::Current().subtitles || time().unscaledTime >= hideAt_) label->gameObject().SetActive(false);
}

SR_COMPONENT(GrowlCaptions, Component) {
  type.Field("label", &GrowlCaptions::label)
      .Field("range", &GrowlCaptions::range)
      .Field("seconds", &GrowlCaptions::seconds);
}

}  // namespace sr::player
