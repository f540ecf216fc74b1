#pragma once
// SoundManager: the one music and effects player of the game. It sits on an object of the
// main-menu scene (a level scene may hold one too, for opening it on its own); the first one
// created becomes the instance and survives every scene load, a later copy removes its object.
//
// The music source (the first AudioSource on its object) holds the calm track (menusound: the
// menu, and levels while no enemy is engaged) or the tension track (tentionMusic), and fades
// step its volume by 0.01 once per frame: "StartMusic" fades in over 100 frames, "StopSource"
// waits 2 s of game time, gives up if an enemy is still active, fades out over 100 frames and,
// when asked, brings the calm track back. Effects play on sfxSource, on top of one another.
//
// It also connects the player framework's named sounds (gunshots, reloads, wields) to the
// audio sources of the objects that make them.

#include <memory>

#include "core/sound_cues.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace sr {

// How often the music changed track, since the manager was created.
struct MusicSwitches {
  int toTension = 0;  ///< The calm track (or silence) gave way to the tension track.
  int toCalm = 0;     ///< The tension track gave way to the calm one.
};

class SoundManager final : public SoundCues {
 public:
  static SoundManager* Instance();

  // ---- Designer fields ----
  std::shared_ptr<const AudioClip> tentionMusic;
  std::shared_ptr<const AudioClip> menusound;
  std::shared_ptr<const AudioClip> levelClear;
  std::shared_ptr<const AudioClip> death;
  Ref<AudioSource> musicSource;  ///< Taken at creation: the first sound source on the object.
  Ref<AudioSource> sfxSource;

  void StartMenuMusic() override;
  void PlayTentionMusic() override;
  void StopFadeMusic(bool switchToMenu) override;
  void StopMusic();
  void PlaySFX(std::shared_ptr<const AudioClip> clip) override;
  void PlayLevelClear() override;
  void PlayDeathSound() override;

  const MusicSwitches& switches() const { return switches_; }

  void Awake() override;

 private:
  Routine StartMusic();
  Routine StopSource(bool switchToMenu);
  void SetMusicClip(const std::shared_ptr<const AudioClip>& clip);

  MusicSwitches switches_;
  bool tense_ = false;  ///< The tension track was the last one chosen.
};

}  // namespace sr
