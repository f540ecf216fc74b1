#pragma once
// JoystickManager: switches on the level's virtual controls (the object tagged "VControl")
// when it starts.

#include "platform/engine/component.h"

namespace sr::player {

class JoystickManager final : public Component {
 public:
  void Start() override;
};

}  // namespace sr::player
