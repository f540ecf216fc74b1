/*
 * Turns WAV bytes into shared clips of 16-bit interleaved samples. Load reads a file whole and
 * passes the bytes to FromWav, which walks the RIFF chunks, has ReadFormat check the fmt chunk,
 * and converts sample by sample only after both needed chunks are found. Files ending in ".ogg" go
 * to OpenOgg instead. A parse failure returns no clip and a reason, so no half-built clip escapes.
 * FromSamples skips parsing and relies on its caller for a valid layout.
 */
#include "platform/audio/audio_clip.h"

#include "platform/engine/data_file.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace sr {
namespace {

// Larger than any sound the game ships; a bigger file is refused before it is read.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
// Also keeps the later narrowing of the rate to int lossless.
constexpr std::uint32_t kMaxSampleRate = 768000;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV fields are little-endian and may sit at odd addresses, so U16 and U32 assemble them byte by
// byte instead of casting the pointer.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The array type limits `id` to four letters plus the terminator, which is not compared. The
// caller ensures four readable bytes at `p`.
bool Is(const std::uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }
std::string Id(const std::uint8_t* p) {
  std::string id(reinterpret_cast<const char*>(p), 4);
  // A damaged id can hold any bytes; unprintable ones are replaced so the id can go into an error
  // message.
  for (char& c : id) {
    if (c < 32 || c > 126) c = '?';
  }
  return id;
}

struct Format {
  std::uint16_t tag = 0;  ///< kFormatPcm or kFormatFloat once resolved.
  int channels = 0;
  std::uint32_t sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

AudioClipLoad Fail(std::string reason) { return {nullptr, std::move(reason)}; }

// Returns the reason on failure, nothing on success. `format` may be partly filled after a
// failure, so FromWav passes a local and keeps it only on success. The caller has already checked
// that `size` bytes are present.
std::optional<std::string> ReadFormat(const std::uint8_t* body, std::uint32_t size, Format& format) {
  if (size < 16) return "the fmt chunk is " + std::to_string(size) + " bytes, at least 16 are needed";
  format.tag = U16(body);
  format.channels = U16(body + 2);
  format.sampleRate = U32(body + 4);
  format.blockAlign = U16(body + 12);
  format.bits = U16(body + 14);
  if (format.tag == kFormatExtensible) {
    // The sub-format GUID takes 16 bytes from offset 24, so it ends at byte 40.
    if (size < 40) return std::string("the extensible fmt chunk is too short");
    format.tag = U16(body + 24);  // the sub-format GUID starts with the plain format code
  }
  if (format.tag != kFormatPcm && format.tag != kFormatFloat) {
    return "unsupported sample format " + std::to_string(format.tag) + " (PCM or float only)";
  }
  if (format.channels != 1 && format.channels != 2) {
    return "unsupported channel count " + std::to_string(format.channels) + " (mono or stereo only)";
  }
  if (format.sampleRate == 0 || format.sampleRate > kMaxSampleRate) {
    return "unsupported sample rate " + std::to_string(format.sampleRate);
  }
  const bool bitsOk = format.tag == kFormatFloat
                          ? format.bits == 32
                          : (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  if (!bitsOk) {
    return "unsupported sample size of " + std::to_string(format.bits) + " bits" +
           (format.tag == kFormatFloat ? " for float samples" : "");
  }
  // Stereo at 24 bits must give 2 * 24 / 8 = 6. FromWav divides by the block align and steps by
  // bits / 8, so a mismatch would misplace samples; the check also rules out a zero divisor.
  if (format.blockAlign != format.channels * format.bits / 8) {
    return "block align " + std::to_string(format.blockAlign) + " does not match " + std::to_string(format.channels) +
           " channels of " + std::to_string(format.bits) + " bits";
  }
  return std::nullopt;
}

// Reads one sample of one channel; `p` must have bits / 8 readable bytes, in a format ReadFormat
// accepted.
std::int16_t Convert(const std::uint8_t* p, const Format& format) {
  if (format.tag == kFormatFloat) {
    float value = 0.0f;
    const std::uint32_t bits = U32(p);
    std::memcpy(&value, &bits, sizeof value);
    // Clamping does not remove a NaN, and rounding one has no defined result, so non-finite
    // samples become silence.
    if (!std::isfinite(value)) value = 0.0f;
    // Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767. Louder samples are clipped,
    // not wrapped.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
  }
  switch (format.bits) {
    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16: return static_cast<std::int16_t>(U16(p));
    case 24: return static_cast<std::int16_t>(U16(p + 1));  // keep the top 16 bits
    // 32-bit PCM: bytes 2 and 3 are the top half; the lower half is cut off without rounding.
    default: return static_cast<std::int16_t>(U16(p + 2));
  }
}

}  // namespace

AudioClipLoad AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name) {
  const std::uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  if (size < 12) return Fail("too short for a RIFF header");
  if (!Is(data, "RIFF")) return Fail("not a RIFF file");
  if (!Is(data + 8, "WAVE")) return Fail("not a WAVE file");
  // The declared size leaves out the first 8 bytes. The sum is 64-bit so that a size near the
  // 32-bit limit cannot wrap and pass the check below. Bytes after riffEnd are ignored.
  const std::uint64_t riffEnd = 8ull + U32(data + 4);
  if (riffEnd > size) {
    return Fail("truncated: the header declares " + std::to_string(riffEnd) + " bytes, the file has " +
                std::to_string(size));
  }

  std::optional<Format> format;
  const std::uint8_t* samples = nullptr;
  std::uint32_t sampleBytes = 0;
  std::uint64_t pos = 12;
  // Chunks may come in either order and unknown ones are skipped. Fewer than 8 bytes left cannot
  // hold a chunk header and end the walk.
  while (pos + 8 <= riffEnd) {
    const std::uint8_t* header = data + pos;
    const std::uint32_t chunkSize = U32(header + 4);
    const std::uint64_t body = pos + 8;
    // The loop condition guarantees body <= riffEnd, so this subtraction cannot underflow.
    if (chunkSize > riffEnd - body) return Fail("truncated: chunk '" + Id(header) + "' runs past the end of the file");
    if (Is(header, "fmt ")) {
      if (format) return Fail("two fmt chunks");
      Format read;
      if (auto error = ReadFormat(data + body, chunkSize, read)) return Fail(*error);
      format = read;
    } else if (Is(header, "data")) {
      if (samples) return Fail("two data chunks");
      samples = data + body;
      sampleBytes = chunkSize;
    }
    // A 5-byte chunk at 12 has its body at 20, and the next header is at 20 + 5 + 1 = 26.
    pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to an even size
  }
  if (!format) return Fail("no fmt chunk");
  if (!samples) return Fail("no data chunk");
  // A trailing partial frame is dropped.
  const std::uint32_t frames = sampleBytes / static_cast<std::uint32_t>(format->blockAlign);
  // Covers an empty data chunk and one shorter than a frame, such as 3 bytes of 16-bit stereo.
  if (frames == 0) return Fail("no samples");

  // The constructor is private, which rules out make_shared.
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->sampleRate_ = static_cast<int>(format->sampleRate);
  clip->channels_ = format->channels;
  const size_t count = static_cast<size_t>(frames) * format->channels;
  const int stride = format->bits / 8;
  clip->frames_ = frames;
  clip->samples_.resize(count);
  for (size_t i = 0; i < count; ++i) clip->samples_[i] = Convert(samples + i * stride, *format);
  return {std::move(clip), ""};
}

AudioClipLoad AudioClip::Load(const std::filesystem::path& file) {
  if (file.extension() == ".ogg") return OpenOgg(file);
  const std::string where = file.string() + ": ";
  std::string text;
  const FileRead read = ReadWholeFile(file, text, kMaxFileBytes);
  if (!read.ok) return Fail(where + "cannot read the file: " + read.problem);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  AudioClipLoad load = FromWav(bytes, file.stem().string());
  // FromWav knows only the bytes, so the path is put in front here.
  if (!load) load.error = where + load.error;
  return load;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<std::int16_t> samples) {
  // A precondition, not input checking: with asserts compiled out, nothing here rejects a bad
  // layout.
  assert(sampleRate > 0 && (channels == 1 || channels == 2) && samples.size() % channels == 0);
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  // Counted before the move below empties `samples`; 8 stereo samples make 4 frames.
  clip->frames_ = static_cast<std::int64_t>(samples.size()) / channels;
  clip->samples_ = std::move(samples);
  return clip;
}

}  // namespace sr
