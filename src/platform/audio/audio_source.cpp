/*
 * Holds a source's sound settings and mirrors them into an AudioSourceState, which does the
 * playing. Awake creates that state from the AudioSystem's back end; until then setters only store
 * their values and play calls do nothing. Afterwards each setter stores its value and forwards it.
 * Volume, mute and group are combined into one gain before they are forwarded. Enabling puts the
 * source in a process-wide list and may start its clip; disabling takes it out and stops playback.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// Sounds ship beside the data, in the repository's assets/sounds; a clip's name is its file's stem.
// Effects are WAV files held in memory; music is Ogg Vorbis, streamed.
[[maybe_unused]] const bool registered = [] {
  // Runs during static initialization; the bool exists only to trigger the registration.
  Resources::RegisterLoader(typeid(AudioClip), "../assets/sounds", ".wav|.ogg",
                            [](const std::filesystem::path& file, LoadContext& context) -> std::shared_ptr<void> {
                              AudioClipLoad load = AudioClip::Load(file);
                              if (!load) {
                                // The context names the file already.
                                const std::string where = file.string() + ": ";
                                // Strips the path only when the error really starts with it; any
                                // other message is passed on whole.
                                const bool named = load.error.compare(0, where.size(), where) == 0;
                                context.Error(0, 0, named ? load.error.substr(where.size()) : load.error);
                                return nullptr;
                              }
                              // Shared read-only: nothing writes through this pointer.
                              return std::const_pointer_cast<AudioClip>(load.clip);
                            });
  return true;
}();

// A function-local static is built on first use, so it does not depend on the initialization order
// of other files.
std::vector<AudioSource*>& LiveSources() {
  static std::vector<AudioSource*> live;
  return live;
}

// The ranges AudioSourceState keeps; applied here too so that a source reads back what it
// will play with, also before it wakes.
void Clamped(float value, float low, float high, float& out) {
  // A NaN leaves `out` at its previous value, because std::clamp would return the NaN unchanged. A
  // pitch of 5 becomes 3.
  if (!std::isnan(value)) out = std::clamp(value, low, high);
}

}  // namespace

SR_ENUM(AudioGroup, {"Effects", 0}, {"Music", 1});

SR_COMPONENT(AudioSource, Component) { AudioSource::Declare(type); }

void AudioSource::Declare(TypeBuilder<AudioSource>& type) {
  // The two distances have only a lower limit here; that the minimum does not exceed the maximum
  // is settled by their setters.
  type.Field("clip", &AudioSource::clip_)
      // Clamped on wake, like values set by code; check-data reports values outside.
      .Field("volume", &AudioSource::volume_).Range(0, 1).Lenient()
      .Field("pitch", &AudioSource::pitch_).Range(-3, 3).Lenient()
      .Field("loop", &AudioSource::loop_)
      .Field("playOnAwake", &AudioSource::playOnAwake_)
      .Field("spatialBlend", &AudioSource::spatialBlend_).Range(0, 1).Lenient()
      .Field("panStereo", &AudioSource::panStereo_).Range(-1, 1).Lenient()
      .Field("minDistance", &AudioSource::minDistance_).AtLeast(0)
      .Field("maxDistance", &AudioSource::maxDistance_).AtLeast(0)
      .Field("mute", &AudioSource::mute_)
      .Field("group", &AudioSource::group_)
      .Operation("Play", &AudioSource::Play)
      .Operation("PlayDelayed", &AudioSource::PlayDelayed)
      .Operation("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() { ticks_ = false; }

// Covers a source destroyed while still listed; erasing an absent pointer does nothing.
AudioSource::~AudioSource() { std::erase(LiveSources(), this); }

const std::vector<AudioSource*>& AudioSource::Live() { return LiveSources(); }

// Without an AudioSystem state_ stays null, and the other methods treat that as a silent source:
// settings are still stored, nothing plays.
void AudioSource::Awake() {
  AudioSystem* system = engine().GetSystem<AudioSystem>();
  if (!system) {
    log::Error("AudioSource on '{}': this engine has no AudioSystem, so it will play nothing", gameObject().name());
    return;
  }
  // Must come before the setters below, which forward a value only when state_ exists.
  state_ = std::make_unique<AudioSourceState>(system->sharedBackend());
  // Designer data arrives unclamped; the setters bring it into range.
  set_volume(volume_);
  set_pitch(pitch_);
  set_spatialBlend(spatialBlend_);
  set_panStereo(panStereo_);
  // Data with minimum 10 and maximum 5 ends as 10 and 10: this call raises the maximum, and the
  // next one keeps it.
  set_minDistance(minDistance_);
  set_maxDistance(maxDistance_);
  state_->SetLoop(loop_);
  state_->SetClip(clip_);
  state_->SetPlayOnAwake(playOnAwake_);
  // Gives the state its position before anything can start playing.
  FollowTransform();
}

void AudioSource::OnEnable() {
  auto& live = LiveSources();
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
  PushVolume();  // the group's volume may have changed while the source was off
  // Applies to each enable, not just the first, so switching a source off and on starts its clip
  // again.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  std::erase(LiveSources(), this);
  // The sound is stopped, not paused: enabling the source later does not resume it.
  if (state_) state_->Stop();
}

void AudioSource::set_clip(std::shared_ptr<const AudioClip> clip) {
  clip_ = std::move(clip);
  if (state_) state_->SetClip(clip_);
}

void AudioSource::set_volume(float volume) {
  Clamped(volume, 0.0f, 1.0f, volume_);
  PushVolume();
}

// Mute wins over everything but leaves volume_ alone, so unmuting restores the old level.
// Otherwise the group scales the source: volume 0.5 in a group at 0.4 gives 0.2. Before Awake the
// group counts as 1 and the engine is not asked.
float AudioSource::EffectiveVolume() const {
  if (mute_) return 0.0f;
  const AudioSystem* system = state_ ? engine().GetSystem<AudioSystem>() : nullptr;
  return volume_ * (system ? system->groupVolume(group_) : 1.0f);
}

// The state holds the finished product, not its factors, so this must run after a change to
// volume, mute, group or the group's own volume.
void AudioSource::PushVolume() {
  if (state_) state_->SetVolume(EffectiveVolume());
}

void AudioSource::set_group(AudioGroup group) {
  group_ = group;
  PushVolume();
}

void AudioSource::set_mute(bool mute) {
  mute_ = mute;
  PushVolume();
}

void AudioSource::set_pitch(float pitch) {
  Clamped(pitch, -3.0f, 3.0f, pitch_);
  if (state_) state_->SetPitch(pitch_);
}

void AudioSource::set_loop(bool loop) {
  loop_ = loop;
  if (state_) state_->SetLoop(loop);
}

void AudioSource::set_spatialBlend(float blend) {
  Clamped(blend, 0.0f, 1.0f, spatialBlend_);
  if (state_) state_->SetSpatialBlend(spatialBlend_);
}

void AudioSource::set_panStereo(float pan) {
  Clamped(pan, -1.0f, 1.0f, panStereo_);
  if (state_) state_->SetPanStereo(panStereo_);
}

// The new minimum wins and pushes the maximum up: setting 600 on a range of 1 to 500 gives 600 to
// 600. Lowering the minimum again does not bring the old maximum back.
void AudioSource::set_minDistance(float distance) {
  if (std::isnan(distance)) return;
  minDistance_ = std::max(0.0f, distance);
  maxDistance_ = std::max(maxDistance_, minDistance_);
  if (state_) state_->SetDistanceRange(minDistance_, maxDistance_);
}

// Here the minimum wins instead: with a minimum of 10, asking for 4 gives 10.
void AudioSource::set_maxDistance(float distance) {
  if (std::isnan(distance)) return;
  maxDistance_ = std::max(minDistance_, distance);
  if (state_) state_->SetDistanceRange(minDistance_, maxDistance_);
}

// Gate for the calls that start sound. A true result also guarantees that state_ exists, so
// callers use it unchecked. A missing state is refused without a warning here.
bool AudioSource::CanPlay(const char* operation) {
  if (!state_) return false;
  if (isActiveAndEnabled()) return true;
  // One warning per source, whichever operation comes first; later refusals are silent.
  if (!warnedInactive_) {
    warnedInactive_ = true;
    log::Warning("AudioSource on '{}': {} ignored while the source is disabled or its object inactive",
                 gameObject().name(), operation);
  }
  return false;
}

// Play calls run this first so a sound starts where the object is now. An unchanged position is
// not sent again.
void AudioSource::FollowTransform() {
  const glm::vec3 position = transform().position();
  if (state_ && position != state_->position()) state_->SetPosition(position);
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  FollowTransform();
  state_->Play();
}

void AudioSource::PlayDelayed(float seconds) {
  if (!CanPlay("PlayDelayed")) return;
  FollowTransform();
  state_->PlayDelayed(seconds);
}

// Plays the given clip without touching clip_, so the source's own clip stays assigned.
void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  FollowTransform();
  state_->PlayOneShot(std::move(clip), volumeScale);
}

// Skips CanPlay: stopping a disabled source is allowed and logs nothing.
void AudioSource::Stop() {
  if (state_) state_->Stop();
}

// Without a state, this answers false and time() answers 0.
bool AudioSource::isPlaying() const { return state_ && state_->isPlaying(); }

float AudioSource::time() const { return state_ ? state_->time() : 0.0f; }

}  // namespace sr
