#pragma once
// WarAmbianceScript: sweeps a battle ambience across the stereo field, its pan following the
// sine of the game clock (full left to full right and back every 2π seconds of game time).

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class WarAmbianceScript final : public Component {
 public:
  Ref<AudioSource> source;  ///< Taken at start: the sound source on the same object.

  void Start() override;
  void Update() override;
};

}  // namespace sr
