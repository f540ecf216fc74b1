#pragma once
// GrowlCaptions: while subtitles are on, a caption for each enemy growl heard near the player,
// saying what it is and where it came from ("[Snarling, coming closer, to your left]"), on its
// own HUD line for a few seconds of real time. Growls further than `range` from the main camera
// are not captioned; a later growl replaces the caption.

#include "ai/npc_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

#include <glm/glm.hpp>

#include <string>

namespace sr::player {

class GrowlCaptions final : public Component {
 public:
  // ---- Designer fields ----
  Ref<ui::Text> label;
  float range = 30.0f;    ///< World units from the camera.
  float seconds = 2.5f;   ///< Real time a caption stays.

  // The caption on show, or empty.
  std::string caption() const;
  // The words for a growl of `kind` from `direction` (camera space: +x right, +z ahead).
  static std::string Describe(GrowlKind kind, const glm::vec3& direction);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Heard(const NPCController& enemy, GrowlKind kind);
  Subscription subscription_;
  float hideAt_ = 0.0f;  ///< Unscaled time, seconds.
};

}  // namespace sr::player
