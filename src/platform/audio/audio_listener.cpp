/*
 * Keeps one process-wide list of listeners: enabling appends, disabling or destruction removes, so
 * the front entry has been enabled longest.
 */
#include "platform/audio/audio_listener.h"

#include "platform/engine/registry.h"

#include <algorithm>

namespace sr {
namespace {

std::vector<AudioListener*>& LiveListeners() {
  static std::vector<AudioListener*> live;
  return live;
}

}  // namespace

SR_COMPONENT(AudioListener, Component) {}

AudioListener::AudioListener() { ticks_ = false; }

AudioListener::~AudioListener() { std::erase(LiveListeners(), this); }

void AudioListener::OnEnable() {
  auto& live = LiveListeners();
  // The search keeps a repeated enable from adding a duplicate, which would also change the count.
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void AudioListener::OnDisable() { std::erase(LiveListeners(), this); }

const std::vector<AudioListener*>& AudioListener::Live() { return LiveListeners(); }

}  // namespace sr
