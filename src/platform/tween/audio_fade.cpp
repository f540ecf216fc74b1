#include "platform/tween/audio_fade.h"

namespace sr {

Tween FadeVolume(AudioSource& source, float to, float duration, TweenOptions options) {
  // The fade is a routine of the source itself, so the getter and setter never outlive it.
  return Fade(
      source, kVolumeProperty, [&source] { return source.volume(); }, [&source](float v) { source.set_volume(v); }, to,
      duration, std::move(options));
}

}  // namespace sr
