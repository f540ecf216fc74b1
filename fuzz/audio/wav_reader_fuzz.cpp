// Feeds arbitrary bytes to the WAV reader. Whatever the input: an error with a reason, or a clip
// whose format holds together and which the null back end plays out in its length.

#include "platform/audio/audio_clip.h"
#include "platform/audio/null_audio_backend.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sr::AudioClipLoad load = sr::AudioClip::FromWav(std::span<const std::uint8_t>(data, size), "fuzz");
  Check(static_cast<bool>(load) == load.error.empty());
  if (!load) return 0;
  const sr::AudioClip& clip = *load.clip;
  Check(clip.channels() == 1 || clip.channels() == 2);
  Check(clip.sampleRate() >= 1 && clip.sampleRate() <= 768000);
  Check(clip.samples().size() % static_cast<std::size_t>(clip.channels()) == 0);
  // Every sample came from the file: no more samples than bytes.
  Check(clip.samples().size() <= size);
  Check(std::isfinite(clip.length()) && clip.length() >= 0.0);

  sr::NullAudioBackend backend(4);
  sr::AudioVoiceParams params;
  params.pitch = 2.0f;
  const sr::AudioVoiceHandle voice = backend.Play(load.clip, params, 0.0);
  Check(static_cast<bool>(voice));
  backend.Update(clip.length() / 2.0 + 1e-9);
  backend.Update(clip.length() / 2.0 + 1e-9);
  Check(!backend.IsPlaying(voice));
  return 0;
}
