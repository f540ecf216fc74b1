#pragma once
// The fade game code asks of an audio source: its volume to a target over a duration, on game
// time unless the options say otherwise. It is the source's "volume" fade: a second one replaces
// the first, CancelFade(source, "volume") or the returned handle stops it where it is, and it
// ends with the source's object. Voices already playing follow the volume as it changes.
//
//   FadeVolume(*menuMusic, 0.0f, 5.0f);   // to silence over 5 s of game time

#include "platform/audio/audio_source.h"
#include "platform/tween/tween.h"

namespace sr {

inline constexpr const char* kVolumeProperty = "volume";

Tween FadeVolume(AudioSource& source, float to, float duration, TweenOptions options = {});

}  // namespace sr
