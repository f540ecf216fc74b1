#pragma once
// A sound held in memory as 16-bit samples, loaded from a WAV file or built from samples, or a
// streamed one: an Ogg Vorbis file (music) that stays on disk and is decoded a little at a time
// by each voice that plays it. Clips are immutable and shared: by the sources that play them
// and by the back end's voices.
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
class AudioStream;

struct AudioClipLoad {
  std::shared_ptr<const AudioClip> clip;  ///< Empty when error is not.
  std::string error;

  explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
 public:
  // Reads a WAV file, or opens an Ogg Vorbis one (".ogg") as a streamed clip; the clip is named
  // after the file's stem.
  static AudioClipLoad Load(const std::filesystem::path& file);
  // Opens an Ogg Vorbis file as a streamed clip: its header is read and checked now, its
  // samples only by the streams opened on it.
  static AudioClipLoad OpenOgg(const std::filesystem::path& file);
  // Parses WAV bytes held in memory.
  static AudioClipLoad FromWav(std::span<const std::uint8_t> bytes, std::string name);
  // A clip of interleaved samples (size a multiple of `channels`, which is 1 or 2).
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }  ///< Frames per second.
  int channels() const { return channels_; }      ///< 1 or 2.
  std::int64_t frameCount() const { return frames_; }
  double length() const { return static_cast<double>(frameCount()) / sampleRate_; }  ///< Seconds at pitch 1.
  // Interleaved by channel; empty for a streamed clip.
  std::span<const std::int16_t> samples() const { return samples_; }

  bool streamed() const { return !streamFile_.empty(); }
  // A new decoder at the clip's start; null for a clip held in memory, or when the file cannot
  // be opened again (moved or damaged since), with the reason in `error`.
  std::unique_ptr<AudioStream> OpenStream(std::string* error = nullptr) const;

 private:
  AudioClip() = default;

  std::string name_;
  int sampleRate_ = 1;
  int channels_ = 1;
  std::int64_t frames_ = 0;
  std::vector<std::int16_t> samples_;
  std::filesystem::path streamFile_;  ///< Set for a streamed clip.
};

// Decodes a streamed clip in order, as signed 16-bit samples interleaved like the clip's.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Fills `out` from the current point (out.size() a multiple of the channel count) and answers
  // the frames written; fewer than asked only at the end of the clip, 0 past it.
  virtual std::int64_t Read(std::span<std::int16_t> out) = 0;
  // Back to the first frame; false when the file cannot seek.
  virtual bool Rewind() = 0;
};

}  // namespace sr
