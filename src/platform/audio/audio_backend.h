#pragma once
// What an audio device does for the game: voices that play clips with their own parameters,
// and one listener. Sources (AudioSourceState) drive voices through this interface; the null
// back end keeps their state and timing without a device, a device back end renders them.
//
// Time is real time: the back end is advanced with unscaled seconds, so the game's time scale
// (slow motion, pause) changes a voice only through the pitch its source sets.

#include "platform/audio/audio_clip.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace sr {

// A voice, valid until it ends or is stopped; after that every call on it is a no-op and
// queries answer "not playing". The default handle is never valid.
struct AudioVoiceHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0: no voice.

  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const AudioVoiceHandle&, const AudioVoiceHandle&) = default;
};

struct AudioVoiceParams {
  float volume = 1.0f;        ///< Linear gain. [Limit: >= 0]
  float pitch = 1.0f;         ///< Playback rate; negative plays backwards, 0 holds. [Limit: -3..3]
  float pan = 0.0f;           ///< Stereo pan of the non-positional part. [-1 left .. 1 right]
  float spatialBlend = 0.0f;  ///< 0: plain stereo, 1: fully positional. [Limit: 0..1]
  glm::vec3 position{0.0f};   ///< World position, for the positional part.
  float minDistance = 1.0f;   ///< World units within which the positional part is not attenuated.
  float maxDistance = 500.0f; ///< World units beyond which it is attenuated no further.
  bool loop = false;
};

struct AudioListenerPose {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, -1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float volume = 1.0f;  ///< Master gain. [Limit: >= 0]
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts `clip` after `delay` seconds of real time (0: at once), from its start (from its end
  // when the pitch is negative). Returns no voice when the clip is missing or no voice is free.
  virtual AudioVoiceHandle Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceParams& params,
                                double delay) = 0;
  virtual void Stop(AudioVoiceHandle voice) = 0;
  virtual void SetParams(AudioVoiceHandle voice, const AudioVoiceParams& params) = 0;
  // True from Play, through its delay, until the clip has played out or the voice is stopped.
  virtual bool IsPlaying(AudioVoiceHandle voice) const = 0;
  // Seconds into the clip (at pitch 1 rate); 0 for a voice that is not playing.
  virtual double PlaybackTime(AudioVoiceHandle voice) const = 0;
  virtual void SetListener(const AudioListenerPose& pose) = 0;
  // Advances by `seconds` of real time since the last call: delays run down, voices progress
  // by seconds × pitch, and voices that have played out end.
  virtual void Update(double seconds) = 0;
};

}  // namespace sr
