#pragma once
// MessageLine: the HUD message line of a level, as GameManager::ShowMessage drives it. The HUD's
// message component derives from it (SR_COMPONENT(MessageText, MessageLine)); the level start
// looks it up in the new scene and stores it in GameManager::messageText.

#include <string>

#include "platform/engine/component.h"

namespace sr {

class MessageLine : public Component {
 public:
  ~MessageLine() override = 0;

  // Shows `text`, keeps it for `seconds` of game time, then lets it go; a new call replaces the
  // text at once and restarts the timing.
  virtual void Message(const std::string& text, float seconds) = 0;
};

}  // namespace sr
