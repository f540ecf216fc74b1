#pragma once
// Where the game hears from: the AudioSystem places the back end's listener at the transform
// of the first enabled listener on an active object (facing its forward, +z, with its up).
// Without one, the main camera hears.

#include "platform/engine/component.h"

#include <vector>

namespace sr {

class AudioListener final : public Component {
 public:
  AudioListener();
  ~AudioListener() override;

  void OnEnable() override;
  void OnDisable() override;

  // Listeners of every engine that are enabled on active objects, in the order they became so.
  static const std::vector<AudioListener*>& Live();
};

}  // namespace sr
