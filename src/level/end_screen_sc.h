#pragma once
// EndScreenSc: the closing screen of the campaign ("EndScene"). Its control returns to the
// first scene of the build list.

#include "platform/engine/component.h"

namespace sr {

class EndScreenSc final : public Component {
 public:
  EndScreenSc() { ticks_ = false; }
  void OKButton();  ///< Loads build index 0 at the end of this frame.
};

}  // namespace sr
