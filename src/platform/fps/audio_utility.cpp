/*
 * Picks a clip at random, works out a pitch and plays it, either by name through the engine's
 * playSound hook or directly on an AudioSourceState. Both random overloads draw the clip first and
 * give up on an empty one, so a missing clip costs no pitch draw. Clip and pitch come from the
 * same global random source.
 */
#include "platform/fps/audio_utility.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/fps/framework_hooks.h"

namespace sr::fps {
namespace {

void Play(GameObject& source, const std::string& clip, float pitch) {
  if (auto& play = FrameworkHooks::Of(source.engine()).playSound) play(source, clip, pitch);
}

// Falls back to 1 without a current engine, which leaves the pitch unscaled.
float TimeScale() { return Engine::HasCurrent() ? Engine::Current().time().timeScale : 1.0f; }

}  // namespace

float AudioUtility::DrawPitch(glm::vec2 pitchRange, float timeScale, Random& random) {
  const glm::vec2 d = pitchRange - glm::vec2(1.0f);
  // Within about 0.00001 of (1, 1) no random number is drawn. Otherwise (0.9, 1.1) at time scale
  // 0.5 gives a pitch between 0.45 and 0.55.
  if (glm::dot(d, d) < 1e-10f) return timeScale;
  return random.Range(pitchRange.x, pitchRange.y) * timeScale;
}

std::optional<int> AudioUtility::PlayRandomSound(GameObject& source, std::span<const std::string> clips,
                                                 glm::vec2 pitchRange) {
  if (clips.empty()) return std::nullopt;
  const int index = Random::Global().Range(0, static_cast<int>(clips.size()));
  if (clips[index].empty()) return std::nullopt;
  const float pitch = DrawPitch(pitchRange, TimeScale(), Random::Global());
  Play(source, clips[index], pitch);
  return index;
}

void AudioUtility::PlaySound(GameObject& source, const std::string& clip) {
  if (!clip.empty()) Play(source, clip, TimeScale());
}

bool AudioUtility::PlayRandomSound(AudioSourceState* source, std::span<const std::shared_ptr<const AudioClip>> clips,
                                   glm::vec2 pitchRange) {
  if (!source || clips.empty()) return false;
  const auto& clip = clips[Random::Global().Range(0, static_cast<int>(clips.size()))];
  if (!clip) return false;
  source->SetPitch(DrawPitch(pitchRange, TimeScale(), Random::Global()));
  source->PlayOneShot(clip);
  return true;
}

}  // namespace sr::fps
