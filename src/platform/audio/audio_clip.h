#pragma once
// A sound held in memory as 16-bit samples, loaded from a WAV file or built from samples.
// Clips are immutable and shared: by the sources that play them and by the back end's voices.
//
// WAV support: RIFF/WAVE with PCM 8, 16, 24 or 32 bits, or IEEE float 32 bits (also in the
// extensible wrapper), mono or stereo, any sample rate from 1 Hz to 768 kHz. Everything is
// converted to signed 16-bit interleaved samples. A malformed or truncated file is an error with
// a reason; sizes read from the file are checked against the bytes present before anything is
// allocated.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sr {

class AudioClip;

struct AudioClipLoad {
  std::shared_ptr<const AudioClip> clip;  ///< Empty when error is not.
  std::string error;

  explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
 public:
  // Reads a WAV file; the clip is named after the file's stem.
  static AudioClipLoad Load(const std::filesystem::path& file);
  // Parses WAV bytes held in memory.
  static AudioClipLoad FromWav(std::span<const std::uint8_t> bytes, std::string name);
  // A clip of interleaved samples (size a multiple of `channels`, which is 1 or 2).
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }  ///< Frames per second.
  int channels() const { return channels_; }      ///< 1 or 2.
  std::int64_t frameCount() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
  double length() const { return static_cast<double>(frameCount()) / sampleRate_; }  ///< Seconds at pitch 1.
  std::span<const std::int16_t> samples() const { return samples_; }  ///< Interleaved by channel.

 private:
  AudioClip() = default;

  std::string name_;
  int sampleRate_ = 1;
  int channels_ = 1;
  std::vector<std::int16_t> samples_;
};

}  // namespace sr
