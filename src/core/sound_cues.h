#pragma once
// SoundCues: the music and effect calls GameManager and the level flow make. The persistent sound manager derives
// from it (SR_COMPONENT(SoundManager, SoundCues)) and makes itself the instance when it becomes
// the one manager; with no instance the calls are simply not made.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class SoundCues : public Component {
 public:
  ~SoundCues() override = 0;

  static SoundCues* Instance() { return instance_.get(); }
  static void SetInstance(SoundCues* cues) { instance_ = Ref<SoundCues>(cues); }

  // Switches the music to the tension track (the first enemy engaged).
  virtual void PlayTentionMusic() = 0;
  // Fades the music out after a short wait, then, with `switchToMenu`, back to the calm track
  // (the list of enemies in play became empty).
  virtual void StopFadeMusic(bool switchToMenu) = 0;
  // Plays `clip` once on the effects channel; a null clip plays nothing.
  virtual void PlaySFX(std::shared_ptr<const AudioClip> clip) = 0;
  // The level flow's cues: the calm (menu) track, and the level-clear and death effects.
  virtual void StartMenuMusic() {}
  virtual void PlayLevelClear() {}
  virtual void PlayDeathSound() {}

 private:
  static inline Ref<SoundCues> instance_;
};

}  // namespace sr
