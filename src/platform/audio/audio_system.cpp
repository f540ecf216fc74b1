/*
 * Passes one engine's listener pose and mixer gains to its audio back end. The lists of live
 * sources and listeners span engines, so each loop over them compares engine addresses. A group
 * gain is pushed to its sources at once, while the master gain sits in the pose and takes effect
 * at the next EndFrame.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

const Transform* ListenerTransform(const Engine& engine) {
  for (const AudioListener* listener : AudioListener::Live()) {
    if (&listener->engine() == &engine) return &listener->transform();
  }
  if (const Camera* camera = Camera::main(engine)) return &camera->transform();
  return nullptr;
}

}  // namespace

AudioSystem::AudioSystem(std::shared_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_shared<NullAudioBackend>()) {
  pose_.forward = {0.0f, 0.0f, 1.0f};  // our +z forward
}

void AudioSystem::SetVolume(float volume) {
  if (!std::isnan(volume)) pose_.volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::SetGroupVolume(Engine& engine, AudioGroup group, float volume) {
  if (std::isnan(volume)) return;
  groups_[static_cast<std::size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
  for (AudioSource* source : AudioSource::Live()) {
    if (&source->engine() == &engine && source->group() == group) source->PushVolume();
  }
}

void AudioSystem::EndFrame(Engine& engine) {
  // With no listener and no camera the last pose stays, and is handed over again.
  if (const Transform* ear = ListenerTransform(engine)) {
    pose_.position = ear->position();
    pose_.forward = ear->forward();
    pose_.up = ear->up();
  }
  backend_->SetListener(pose_);
  for (AudioSource* source : AudioSource::Live()) {
    if (&source->engine() == &engine) source->FollowTransform();
  }
  // Comes last, so that voices advance with this frame's listener and source positions already in
  // place.
  backend_->Update(engine.time().unscaledDeltaTime);
}

}  // namespace sr
