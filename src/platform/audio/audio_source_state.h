#pragma once
// The behaviour of a sound source, apart from the object it sits on: its clip and settings, one
// main voice started by Play (or PlayDelayed) and any number of one-shots laid on top of it.
// The AudioSource component wraps one of these and feeds it its object's position.
//
// Settings are clamped as they are set (volume 0..1, pitch -3..3, pan -1..1, spatial blend
// 0..1; a value that is not a number is ignored) and reach voices already playing at once, so
// a fade or a pitch change is heard on a sound in progress. One-shots play at the source's
// volume times their own scale, never loop, and follow later volume, pitch and position changes.

#include "platform/audio/audio_backend.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace sr {

class AudioSourceState {
 public:
  explicit AudioSourceState(std::shared_ptr<AudioBackend> backend);
  ~AudioSourceState();  // stops every voice of the source
  AudioSourceState(const AudioSourceState&) = delete;
  AudioSourceState& operator=(const AudioSourceState&) = delete;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // A different clip stops the main voice (one-shots play on); the next Play uses it.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  float panStereo() const { return pan_; }
  void SetPanStereo(float pan);
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  float minDistance() const { return minDistance_; }
  float maxDistance() const { return maxDistance_; }
  // World units, min >= 0 and max >= min (a max below min is raised to it).
  void SetDistanceRange(float minDistance, float maxDistance);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);  // applies to the main voice, also while it plays
  // Whether the owner starts the source when it becomes active; the state only keeps the flag.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  const glm::vec3& position() const { return position_; }
  void SetPosition(const glm::vec3& position);

  // Plays the clip from its start on the main voice, replacing whatever it played or was about
  // to play. Without a clip nothing plays.
  void Play();
  // As Play, after `seconds` of real time; the source counts as playing while it waits.
  void PlayDelayed(float seconds);
  // Plays `clip` once on top, at volume × volumeScale. [volumeScale >= 0]
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // Stops the main voice, a pending delayed play and every one-shot.
  void Stop();

  // The main voice is waiting, or it or a one-shot sounds.
  bool isPlaying() const;
  // Seconds into the main voice's clip (its start point while it waits); 0 without a main voice.
  float time() const;

 private:
  struct OneShot {
    AudioVoiceHandle voice;
    float scale;
  };
  AudioVoiceParams Params(float volumeScale, bool loop) const;
  void StartMain(double delay);
  void PushParams();
  void DropFinishedOneShots();

  std::shared_ptr<AudioBackend> backend_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float pan_ = 0.0f;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  glm::vec3 position_{0.0f};
  AudioVoiceHandle main_;
  std::vector<OneShot> oneShots_;
};

}  // namespace sr
