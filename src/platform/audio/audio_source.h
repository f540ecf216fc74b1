#pragma once
// A sound source on a game object: the designer's clip and settings over an AudioSourceState,
// whose voices play on the AudioSystem's back end at the object's world position. Clips are
// named in data and load once from assets/sounds/NAME.wav (effects, held in memory) or
// NAME.ogg (music, streamed).
//
//   - type: AudioSource
//     clip: door_open          # assets/sounds/door_open.wav
//     volume: 1                # 0..1
//     pitch: 1                 # -3..3; the rate the clip plays at (its length stretches by 1 / pitch)
//     loop: false
//     playOnAwake: true        # plays each time the source becomes active and enabled
//     spatialBlend: 0          # 0 plain stereo .. 1 fully positional
//     panStereo: 0             # -1 left .. 1 right
//     minDistance: 1           # world units
//     maxDistance: 500         # world units
//     mute: false
//     group: Effects           # Effects | Music: which of the mixer's group volumes it follows
//
// Settings are clamped as they are set (a value that is not a number is ignored) and reach
// voices already playing. Disabling the source, deactivating its object or destroying it stops
// every voice it plays; while it is not active and enabled it plays nothing. Voices run on real
// time: the game's time scale changes them only through the pitch game code sets.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source_state.h"
#include "platform/engine/component.h"

#include <memory>
#include <vector>

namespace sr {

template <class T> class TypeBuilder;

// The mixer groups a source plays through; each has its own volume on the AudioSystem.
enum class AudioGroup : std::uint8_t { Effects, Music };

class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A different clip stops what Play started (one-shots play on); the next Play uses it.
  void set_clip(std::shared_ptr<const AudioClip> clip);

  float volume() const { return volume_; }
  void set_volume(float volume);
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);
  bool loop() const { return loop_; }
  void set_loop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool play) { playOnAwake_ = play; }
  float spatialBlend() const { return spatialBlend_; }
  void set_spatialBlend(float blend);
  float panStereo() const { return panStereo_; }
  void set_panStereo(float pan);
  float minDistance() const { return minDistance_; }
  void set_minDistance(float distance);  ///< World units, >= 0; raises maxDistance to it.
  float maxDistance() const { return maxDistance_; }
  void set_maxDistance(float distance);  ///< World units, >= minDistance.
  bool mute() const { return mute_; }
  void set_mute(bool mute);  ///< Silences every voice of the source; they play on.
  AudioGroup group() const { return group_; }
  void set_group(AudioGroup group);

  // The gain the voices play at: volume × the group's volume on the mixer (0 while muted).
  float EffectiveVolume() const;

  // Plays the clip from its start, replacing what Play played or was waiting to play.
  void Play();
  // As Play, after `seconds` of real time; the source counts as playing while it waits.
  void PlayDelayed(float seconds);
  // Plays `clip` once on top of whatever the source plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // Stops what Play started, a pending delayed play, and every one-shot.
  void Stop();

  // Something of the source sounds, or a delayed play waits.
  bool isPlaying() const;
  // Seconds into the clip Play started; 0 when none plays.
  float time() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Sources of every engine that are enabled on active objects. Main thread only; the
  // AudioSystem keeps those of its own engine.
  static const std::vector<AudioSource*>& Live();

  // Registers the designer fields (they are private: every change goes through a setter).
  static void Declare(TypeBuilder<AudioSource>& type);

 private:
  friend class AudioSystem;

  bool CanPlay(const char* operation);
  void PushVolume();  ///< Hands EffectiveVolume to the voices.
  void FollowTransform();  ///< Moves the voices to the object's world position.

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  float panStereo_ = 0.0f;
  float minDistance_ = 1.0f;    ///< World units.
  float maxDistance_ = 500.0f;  ///< World units.
  bool mute_ = false;
  AudioGroup group_ = AudioGroup::Effects;

  std::unique_ptr<AudioSourceState> state_;  ///< Null before Awake, or without an AudioSystem.
  bool warnedInactive_ = false;
};

}  // namespace sr
