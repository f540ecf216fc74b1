#pragma once
// MessageText: the HUD message line. Message(text, time) shows the text at once at the line's
// place and colour, holds it for `time` seconds of game time (a slow motion lengthens the
// hold), then lets it rise by 30 units a second and fade out over one second of real time. A
// new message from any state replaces the old one and restarts the timing.

#include <string>

#include <glm/glm.hpp>

#include "core/message_line.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/text.h"

namespace sr {

class MessageText final : public MessageLine {
 public:
  // ---- Fields, in declared order ----
  Ref<ui::Text> message;       ///< The line itself (designer-set; else the Text on this object).
  glm::vec3 originalPos{0.0f}; ///< The line's place at start.
  glm::vec4 defColor{1.0f};    ///< The widget's colour at start.

  void Message(const std::string& text, float seconds) override;

  void Start() override;

 private:
  // Hides the line and remembers its place and colour, once: at start, or at the first message
  // when one arrives before the start.
  void Begin();
  Routine Fade(float seconds);

  bool begun_ = false;
};

}  // namespace sr
