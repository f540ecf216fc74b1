#pragma once
// FireButton: the on-screen fire button grows while held (200 × 200) and shrinks back (70 × 70)
// on release, so a thumb that slides keeps firing.

#include "platform/engine/component.h"

namespace sr::player {

class FireButton final : public Component {
 public:
  bool pressed = false;
  void Expand();
  void Contract();
};

}  // namespace sr::player
