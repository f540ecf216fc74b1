#pragma once
// The back end without a device: it keeps every voice's clip, parameters, delay and position
// exactly as a device would, advanced only by Update, so tests and headless runs can assert on
// what plays.

#include "platform/audio/audio_backend.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sr {

class NullAudioBackend final : public AudioBackend {
 public:
  // A device has a limited number of voices; so does this, to exercise the "none free" path.
  explicit NullAudioBackend(int maxVoices = 256);

  AudioVoiceHandle Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceParams& params, double delay) override;
  void Stop(AudioVoiceHandle voice) override;
  void SetParams(AudioVoiceHandle voice, const AudioVoiceParams& params) override;
  bool IsPlaying(AudioVoiceHandle voice) const override;
  double PlaybackTime(AudioVoiceHandle voice) const override;
  void SetListener(const AudioListenerPose& pose) override { listener_ = pose; }
  void Update(double seconds) override;

  struct VoiceInfo {
    AudioVoiceHandle handle;
    std::shared_ptr<const AudioClip> clip;
    AudioVoiceParams params;
    double time = 0.0;     ///< Seconds into the clip.
    double waiting = 0.0;  ///< Seconds of delay left before it sounds.
  };
  // Live voices, oldest first.
  std::vector<VoiceInfo> Voices() const;
  // Parameters of a live voice; nullptr otherwise.
  const AudioVoiceParams* Params(AudioVoiceHandle voice) const;
  int VoiceCount() const;
  const AudioListenerPose& listener() const { return listener_; }
  double clock() const { return clock_; }  ///< Real seconds advanced so far.

 private:
  struct Slot {
    std::uint32_t generation = 1;
    bool live = false;
    std::shared_ptr<const AudioClip> clip;
    AudioVoiceParams params;
    double delay = 0.0;
    double time = 0.0;
    std::uint64_t started = 0;
  };
  const Slot* Find(AudioVoiceHandle voice) const;
  Slot* Find(AudioVoiceHandle voice);
  void End(Slot& slot);

  int maxVoices_;
  std::vector<Slot> slots_;
  std::uint64_t nextStart_ = 0;
  double clock_ = 0.0;
  AudioListenerPose listener_;
};

}  // namespace sr
