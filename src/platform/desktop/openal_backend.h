#pragma once
// The OpenAL Soft back end of the audio system: each voice is one OpenAL source playing a
// buffer made once per clip.
//
// Stereo pan and spatial blend are worked out here rather than by OpenAL's distance model, so
// that one source serves both: the voice is placed, relative to the listener, in the direction
// blended between its pan position and its position in the world, and its gain is blended
// between 1 and the distance attenuation minDistance / clamp(distance, min, max). Our world is
// left-handed (+z forward) and OpenAL's right-handed: positions are taken into the listener's
// frame first, so no world coordinates reach OpenAL. Negative pitch plays a reversed copy of
// the clip's buffer. Stereo clips play as they are (OpenAL does not place them).
//
// A streamed clip (music) has no buffer of its own: its voice decodes it into a few small
// buffers queued on its source and refilled in Update as they play out, rewinding the decoder
// at the end when the voice loops. Streamed voices play forward only.
//
// Without a sound device OpenDevice answers null after one log line; the caller uses the null
// back end and the game runs silently. OpenLoopback renders into memory (ALC_SOFT_loopback)
// for tests.

#include "platform/audio/audio_backend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace sr {

class OpenAlBackend final : public AudioBackend {
 public:
  static constexpr int kMaxVoices = 64;
  // Queue of a streamed voice: kStreamBuffers buffers of kStreamFrames frames each (at 44.1 kHz
  // about 0.74 s ahead, so a long frame does not starve it).
  static constexpr int kStreamBuffers = 4;
  static constexpr int kStreamFrames = 8192;

  static std::shared_ptr<OpenAlBackend> OpenDevice();
  // Stereo 16-bit at `sampleRate` Hz into memory; null (with `error`) without the extension.
  static std::shared_ptr<OpenAlBackend> OpenLoopback(int sampleRate, std::string& error);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  // Loopback only: mixes the next out.size() / 2 stereo frames into `out`.
  void Render(std::span<std::int16_t> out);
  bool loopback() const { return loopback_; }

  AudioVoiceHandle Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceParams& params, double delay) override;
  void Stop(AudioVoiceHandle voice) override;
  void SetParams(AudioVoiceHandle voice, const AudioVoiceParams& params) override;
  bool IsPlaying(AudioVoiceHandle voice) const override;
  double PlaybackTime(AudioVoiceHandle voice) const override;
  void SetListener(const AudioListenerPose& pose) override;
  void Update(double seconds) override;

  int VoiceCount() const;

 private:
  struct Voice {
    unsigned source = 0;  ///< The OpenAL source, made on first use of the slot.
    std::uint32_t generation = 1;
    bool live = false;
    bool started = false;   ///< Past its delay and handed to OpenAL.
    bool reversed = false;  ///< Playing the reversed buffer.
    double delay = 0.0;     ///< Seconds of real time left before it starts.
    std::shared_ptr<const AudioClip> clip;
    AudioVoiceParams params;
    // Streamed clips only.
    std::unique_ptr<AudioStream> stream;
    unsigned streamBuffers[kStreamBuffers] = {};  ///< Made on the slot's first stream, kept.
    std::int64_t queuedFrames[kStreamBuffers] = {};
    std::int64_t playedFrames = 0;  ///< Frames of buffers already played out.
    bool drained = false;           ///< The decoder reached the end and the voice does not loop.
  };
  struct Buffers {
    std::shared_ptr<const AudioClip> clip;
    unsigned forward = 0;
    unsigned reversed = 0;
  };
  OpenAlBackend() = default;
  bool CreateContext(const int* attributes);
  Voice* Find(AudioVoiceHandle voice);
  const Voice* Find(AudioVoiceHandle voice) const;
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip, bool reversed);
  void Apply(Voice& voice);
  void Start(Voice& voice);
  void End(Voice& voice);
  bool Finished(const Voice& voice) const;
  bool StartStream(Voice& voice);
  void FeedStream(Voice& voice);
  // Decodes the next buffer of the stream into `buffer`; false when there is nothing more.
  bool FillStreamBuffer(Voice& voice, int slot);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  void* renderSamples_ = nullptr;  ///< alcRenderSamplesSOFT, for loopback.
  std::vector<Voice> voices_;
  std::vector<std::int16_t> decodeScratch_;
  std::map<const AudioClip*, Buffers> buffers_;
  AudioListenerPose listener_;
};

}  // namespace sr
