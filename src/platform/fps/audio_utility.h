#pragma once
// The random-sound utility: draws one clip of a list from the game's random source and plays
// it at a pitch that follows the time scale, so slow motion deepens it.
//
// Components that know their sounds by clip name play them through the engine's
// FrameworkHooks::playSound (which plays `clip` on the audio source of `source`); until the
// game sets it, such sounds are drawn but not heard. Code that holds an AudioSourceState
// plays on it directly.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source_state.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace sr {
class GameObject;
class Random;
}  // namespace sr

namespace sr::fps {

class AudioUtility {
 public:
  // The pitch a sound is played at: the time scale, or a draw from `pitchRange` times the
  // time scale when the range is not (1, 1).
  static float DrawPitch(glm::vec2 pitchRange, float timeScale, Random& random);

  // Draws a clip name and plays it on `source` through the hook. Answers the index drawn, or
  // none when there was nothing to play (no clips, or the drawn name is empty).
  static std::optional<int> PlayRandomSound(GameObject& source, std::span<const std::string> clips,
                                            glm::vec2 pitchRange = {1.0f, 1.0f});
  // Plays one named clip at the time scale's pitch (wield, reload and dry-fire sounds).
  static void PlaySound(GameObject& source, const std::string& clip);

  // Draws a clip and plays it once on `source` with the drawn pitch. Nothing happens when the
  // source or the list is missing or empty, or the drawn clip is missing.
  static bool PlayRandomSound(AudioSourceState* source, std::span<const std::shared_ptr<const AudioClip>> clips,
                              glm::vec2 pitchRange = {1.0f, 1.0f});
};

}  // namespace sr::fps
