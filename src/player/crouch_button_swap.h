#pragma once
// CrouchButtonSwap: the on-screen crouch button; a click crouches or stands and swaps its
// picture to what the next click does.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"

#include <string>

namespace sr::player {

class CrouchButtonSwap final : public Component {
 public:
  std::string squat;  ///< Texture shown while standing.
  std::string stand;  ///< Texture shown while crouched.
  Ref<ui::Image> img;

  void Start() override;
  void Click();
};

}  // namespace sr::player
