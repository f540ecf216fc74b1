// Streamed clips: Ogg Vorbis files decoded through libvorbisfile, a buffer at a time.

#include "platform/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace sr {
namespace {

// Longer than any music the game ships; a header claiming more is taken as damaged.
constexpr ogg_int64_t kMaxFrames = 48000ll * 60 * 60;

// Puts ov_fopen's result codes into words; a code not listed keeps its number in the message.
std::string OpenError(int code) {
  switch (code) {
    case OV_EREAD: return "cannot read the file";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EFAULT: return "the decoder failed";
    default: return "cannot open the stream (" + std::to_string(code) + ")";
  }
}

// One open Vorbis file and its decoder. OpenOgg uses one briefly to learn the format and length,
// and OpenStream gives each caller one with its own read position.
class VorbisStream final : public AudioStream {
 public:
  ~VorbisStream() override {
    if (open_) ov_clear(&file_);
  }

  // Opens `path`; answers the reason on failure.
  std::string Open(const std::filesystem::path& path) {
    const int code = ov_fopen(path.c_str(), &file_);
    if (code != 0) return OpenError(code);
    // Set only after ov_fopen succeeded, so the destructor never calls ov_clear on a file that did
    // not open.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info) return "no stream information";
    channels_ = info->channels;
    rate_ = info->rate;
    // With -1 this is the length of the whole file. It is a negative error code when the file
    // cannot be seeked, which OpenOgg turns away with its length check.
    frames_ = ov_pcm_total(&file_, -1);
    return "";
  }

  int channels() const { return channels_; }
  long rate() const { return rate_; }
  ogg_int64_t frames() const { return frames_; }

  // Loops because ov_read may return far fewer bytes than asked for. The result counts whole
  // frames, and the rest of `out` is zeroed: with stereo and room for 8 samples, 12 decoded bytes
  // give 3 frames and samples 6 and 7 become silence. 0 means the end, or an earlier failure.
  std::int64_t Read(std::span<std::int16_t> out) override {
    if (!open_ || failed_) return 0;
    char* bytes = reinterpret_cast<char*>(out.data());
    const long wanted = static_cast<long>(out.size() * sizeof(std::int16_t));
    long got = 0;
    while (got < wanted) {
      int section = 0;
      // The arguments ask for little-endian, two-byte, signed samples, which is what the span
      // holds.
      const long n = ov_read(&file_, bytes + got, wanted - got, 0, 2, 1, &section);
      if (n == OV_HOLE) continue;  // a gap in the data: carry on with what follows
      if (n <= 0) {
        // 0 is the normal end. A negative code makes later reads return 0 until Rewind, but what
        // was decoded before it in this call is still returned.
        failed_ = n < 0;
        break;
      }
      got += n;
    }
    const std::int64_t frames = got / static_cast<long>(sizeof(std::int16_t) * channels_);
    // A partly decoded last frame is silenced rather than left as garbage.
    std::fill(out.begin() + frames * channels_, out.end(), std::int16_t{0});
    return frames;
  }

  bool Rewind() override {
    if (!open_) return false;
    // Cleared before seeking, so a stream that failed can be read again from the start.
    failed_ = false;
    return ov_pcm_seek(&file_, 0) == 0;
  }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
  bool failed_ = false;
  int channels_ = 1;
  long rate_ = 1;
  ogg_int64_t frames_ = 0;
};

}  // namespace

// Checks the file once and keeps only its path and format in the clip. The probe closes on return;
// decoding happens later through OpenStream.
AudioClipLoad AudioClip::OpenOgg(const std::filesystem::path& file) {
  const std::string where = file.string() + ": ";
  VorbisStream probe;
  if (std::string error = probe.Open(file); !error.empty()) return {nullptr, where + error};
  if (probe.channels() != 1 && probe.channels() != 2) {
    return {nullptr, where + "unsupported channel count " + std::to_string(probe.channels()) + " (mono or stereo only)"};
  }
  // Also keeps the rate within int for the cast below.
  if (probe.rate() <= 0 || probe.rate() > 768000) {
    return {nullptr, where + "unsupported sample rate " + std::to_string(probe.rate())};
  }
  if (probe.frames() <= 0 || probe.frames() > kMaxFrames) {
    return {nullptr, where + "no samples, or a length the file cannot have (not seekable?)"};
  }
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = file.stem().string();
  clip->sampleRate_ = static_cast<int>(probe.rate());
  clip->channels_ = probe.channels();
  clip->frames_ = probe.frames();
  clip->streamFile_ = file;
  return {std::move(clip), ""};
}

std::unique_ptr<AudioStream> AudioClip::OpenStream(std::string* error) const {
  if (!streamed()) {
    if (error) *error = "the clip is held in memory";
    return nullptr;
  }
  auto stream = std::make_unique<VorbisStream>();
  std::string problem = stream->Open(streamFile_);
  // The clip's format was taken when it was first opened, and its users rely on it, so a file that
  // now has other channels or another rate is refused.
  if (problem.empty() && (stream->channels() != channels_ || stream->rate() != sampleRate_)) {
    problem = "the file changed since it was opened";
  }
  if (!problem.empty()) {
    if (error) *error = streamFile_.string() + ": " + problem;
    return nullptr;
  }
  return stream;
}

}  // namespace sr
