/*
 * Turns a sound source's settings into voices on a back end: one main voice kept by handle, and a
 * list of one-shots laid over it. Setters store the clamped value and push a complete parameter
 * set to every voice, so a sound in progress follows the change. A handle outlives its voice when
 * the clip simply runs out; finished one-shots are dropped before each push and each new one-shot,
 * while the main handle is replaced only by the next start, stop or clip change.
 */
#include "platform/audio/audio_source_state.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace sr {
namespace {

// NaN is tested first because std::clamp would hand it straight through. On false `out` keeps its
// old value and the setters skip the push; infinities end up at the bounds.
bool Clamp(float value, float low, float high, float& out) {
  if (std::isnan(value)) return false;
  out = std::clamp(value, low, high);
  return true;
}

}  // namespace

AudioSourceState::AudioSourceState(std::shared_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  assert(backend_);
}

AudioSourceState::~AudioSourceState() { Stop(); }

void AudioSourceState::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  backend_->Stop(main_);
  main_ = {};
}

void AudioSourceState::SetVolume(float volume) {
  if (Clamp(volume, 0.0f, 1.0f, volume_)) PushParams();
}

void AudioSourceState::SetPitch(float pitch) {
  if (Clamp(pitch, -3.0f, 3.0f, pitch_)) PushParams();
}

void AudioSourceState::SetPanStereo(float pan) {
  if (Clamp(pan, -1.0f, 1.0f, pan_)) PushParams();
}

void AudioSourceState::SetSpatialBlend(float blend) {
  if (Clamp(blend, 0.0f, 1.0f, spatialBlend_)) PushParams();
}

void AudioSourceState::SetDistanceRange(float minDistance, float maxDistance) {
  if (std::isnan(minDistance) || std::isnan(maxDistance)) return;
  // The minimum is settled first because the maximum is raised to it: (10, 4) becomes 10 and 10,
  // (-2, 5) becomes 0 and 5.
  minDistance_ = std::max(0.0f, minDistance);
  maxDistance_ = std::max(minDistance_, maxDistance);
  PushParams();
}

void AudioSourceState::SetLoop(bool loop) {
  loop_ = loop;
  PushParams();
}

void AudioSourceState::SetPosition(const glm::vec3& position) {
  position_ = position;
  PushParams();
}

AudioVoiceParams AudioSourceState::Params(float volumeScale, bool loop) const {
  AudioVoiceParams params;
  params.volume = volume_ * volumeScale;
  params.pitch = pitch_;
  params.pan = pan_;
  params.spatialBlend = spatialBlend_;
  params.position = position_;
  params.minDistance = minDistance_;
  params.maxDistance = maxDistance_;
  params.loop = loop;
  return params;
}

void AudioSourceState::PushParams() {
  backend_->SetParams(main_, Params(1.0f, loop_));
  DropFinishedOneShots();
  for (const OneShot& shot : oneShots_) backend_->SetParams(shot.voice, Params(shot.scale, false));
}

void AudioSourceState::DropFinishedOneShots() {
  std::erase_if(oneShots_, [this](const OneShot& shot) { return !backend_->IsPlaying(shot.voice); });
}

// The old voice goes first even when there is no clip, so Play on a source without one still ends
// the main voice.
void AudioSourceState::StartMain(double delay) {
  backend_->Stop(main_);
  main_ = {};
  if (clip_) main_ = backend_->Play(clip_, Params(1.0f, loop_), delay);
}

void AudioSourceState::Play() { StartMain(0.0); }

void AudioSourceState::PlayDelayed(float seconds) {
  // A negative, infinite or NaN delay means starting at once.
  StartMain(std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f);
}

void AudioSourceState::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
  DropFinishedOneShots();
  // An empty handle means that no voice was started; nothing is recorded then.
  if (AudioVoiceHandle voice = backend_->Play(std::move(clip), Params(scale, false), 0.0)) {
    oneShots_.push_back({voice, scale});
  }
}

void AudioSourceState::Stop() {
  backend_->Stop(main_);
  main_ = {};
  for (const OneShot& shot : oneShots_) backend_->Stop(shot.voice);
  oneShots_.clear();
}

bool AudioSourceState::isPlaying() const {
  if (backend_->IsPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [this](const OneShot& shot) { return backend_->IsPlaying(shot.voice); });
}

float AudioSourceState::time() const { return static_cast<float>(backend_->PlaybackTime(main_)); }

}  // namespace sr
