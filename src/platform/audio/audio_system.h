#pragma once
// Owns the audio back end of an engine and advances it once a frame, at the frame's end, by the
// frame's real (unscaled) time, after moving the listener and every live source to where their
// objects stand. The listener is the first enabled AudioListener on an active object, else the
// main camera; with neither it stays where it last was.
//
//   engine.AddSystem<AudioSystem>();                                   // NullAudioBackend
//   engine.AddSystem<AudioSystem>(std::make_shared<DeviceBackend>());  // a device
//
// Add it before the first AudioSource wakes: a source takes its back end when it wakes.

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

#include <array>
#include <memory>

namespace sr {

class AudioSystem final : public EngineSystem {
 public:
  // A null `backend` means a NullAudioBackend.
  explicit AudioSystem(std::shared_ptr<AudioBackend> backend = nullptr);

  AudioBackend& backend() const { return *backend_; }
  const std::shared_ptr<AudioBackend>& sharedBackend() const { return backend_; }

  // Master gain of everything heard. [Limit: 0..1]
  float volume() const { return pose_.volume; }
  void SetVolume(float volume);

  // Gain of one mixer group (music, effects), on top of the master gain; reaches the sources of
  // that group at once, sounds in progress included. [Limit: 0..1]
  float groupVolume(AudioGroup group) const { return groups_[static_cast<std::size_t>(group)]; }
  void SetGroupVolume(Engine& engine, AudioGroup group, float volume);

  // The pose handed to the back end at the end of the last frame.
  const AudioListenerPose& listener() const { return pose_; }

  void EndFrame(Engine& engine) override;

 private:
  std::shared_ptr<AudioBackend> backend_;
  AudioListenerPose pose_;
  std::array<float, 2> groups_{1.0f, 1.0f};
};

}  // namespace sr
