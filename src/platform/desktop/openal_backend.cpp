/*
 * Plays clips through a fixed pool of voice slots, each keeping its OpenAL source from one sound
 * to the next. Play claims a free slot, attaches a cached buffer or fills a decoder queue, and
 * returns a handle of slot index and generation, so calls about an ended voice find nothing.
 * Update must run regularly: it counts down delays, refills stream queues, ends finished voices,
 * carries the stored listener pose to the sources and drops buffers of unused clips. Both open
 * functions go through CreateContext, which sizes the pool.
 */
#include "platform/desktop/openal_backend.h"

#include "platform/engine/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// A length of 1e-5 or less yields the fallback, since dividing by it could put infinities or NaN
// into a source's position.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : fallback;
}

}  // namespace

std::shared_ptr<OpenAlBackend> OpenAlBackend::OpenDevice() {
  std::shared_ptr<OpenAlBackend> backend(new OpenAlBackend);
  backend->device_ = alcOpenDevice(nullptr);
  // On failure the only reference goes out of scope, and the destructor closes whatever was
  // opened.
  if (!backend->device_ || !backend->CreateContext(nullptr)) {
    log::Info("No sound device: the game runs without sound");
    return nullptr;
  }
  log::Info("Sound on {}", alcGetString(backend->device_, ALC_DEVICE_SPECIFIER));
  return backend;
}

std::shared_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no ALC_SOFT_loopback";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  std::shared_ptr<OpenAlBackend> backend(new OpenAlBackend);
  backend->loopback_ = true;
  backend->renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
  backend->device_ = open ? open(nullptr) : nullptr;
  if (!backend->device_ || !backend->renderSamples_) {
    error = "the loopback device does not open";
    return nullptr;
  }
  // Key and value pairs, closed by the 0 OpenAL needs to find the end of the list.
  const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
  if (!backend->CreateContext(attributes)) {
    error = "the loopback device refuses stereo 16-bit output";
    return nullptr;
  }
  return backend;
}

bool OpenAlBackend::CreateContext(const int* attributes) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_ || !alcMakeContextCurrent(context_)) return false;
  alDistanceModel(AL_NONE);  // attenuation is computed in Apply
  // Sized once, so Voice pointers from Find stay valid; before this the pool is empty and Find
  // rejects every index.
  voices_.resize(kMaxVoices);
  return true;
}

OpenAlBackend::~OpenAlBackend() {
  if (context_) {
    alcMakeContextCurrent(context_);
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. Both need the context current, and the context must be gone before its device
    // closes.
    for (Voice& voice : voices_) {
      if (voice.source) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
      }
      if (voice.streamBuffers[0]) alDeleteBuffers(kStreamBuffers, voice.streamBuffers);
    }
    for (auto& [clip, buffers] : buffers_) {
      if (buffers.forward) alDeleteBuffers(1, &buffers.forward);
      if (buffers.reversed) alDeleteBuffers(1, &buffers.reversed);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

void OpenAlBackend::Render(std::span<std::int16_t> out) {
  if (!loopback_) return;
  // The span counts samples while OpenAL counts frames: 1024 samples are 512 stereo frames.
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

// A slot's generation rises when its voice ends. A handle to slot 3 at generation 1 therefore
// stops matching once that sound is over, even if slot 3 is already playing another at generation
// 2.
OpenAlBackend::Voice* OpenAlBackend::Find(AudioVoiceHandle handle) {
  if (!handle || handle.index >= voices_.size()) return nullptr;
  Voice& voice = voices_[handle.index];
  return voice.live && voice.generation == handle.generation ? &voice : nullptr;
}

const OpenAlBackend::Voice* OpenAlBackend::Find(AudioVoiceHandle handle) const {
  return const_cast<OpenAlBackend*>(this)->Find(handle);
}

unsigned OpenAlBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip, bool reversed) {
  Buffers& buffers = buffers_[clip.get()];
  // The map is keyed by raw address, so the entry holds the clip alive; otherwise a new clip at
  // the same address could be given the old one's buffer.
  buffers.clip = clip;
  unsigned& buffer = reversed ? buffers.reversed : buffers.forward;
  if (buffer) return buffer;
  std::vector<std::int16_t> samples(clip->samples().begin(), clip->samples().end());
  if (reversed) {
    // Reverse by frame, keeping each frame's channel order.
    const int channels = clip->channels();
    const std::size_t frames = samples.size() / channels;
    for (std::size_t i = 0; i < frames / 2; ++i) {
      // Three stereo frames L0 R0 L1 R1 L2 R2 become L2 R2 L1 R1 L0 R0 with one pass, the middle
      // frame staying put.
      for (int c = 0; c < channels; ++c) std::swap(samples[i * channels + c], samples[(frames - 1 - i) * channels + c]);
    }
  }
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->sampleRate());
  return buffer;
}

AudioVoiceHandle OpenAlBackend::Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceParams& params, double delay) {
  if (!clip || clip->frameCount() == 0 || !context_) return {};
  auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.live; });
  if (free == voices_.end()) return {};
  Voice& voice = *free;
  if (!voice.source) {
    // Clears any earlier error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
      voice.source = 0;
      return {};
    }
  }
  voice.live = true;
  voice.started = false;
  voice.clip = std::move(clip);
  voice.params = params;
  voice.delay = std::max(delay, 0.0);
  voice.reversed = params.pitch < 0.0f && !voice.clip->streamed();
  // Positions are read relative to the listener and rolloff is off, so Apply alone decides
  // direction and gain.
  alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(voice.source, AL_ROLLOFF_FACTOR, 0.0f);
  if (voice.clip->streamed()) {
    if (!StartStream(voice)) {
      // The slot is already live here, so End is needed to free it again and drop the clip.
      End(voice);
      return {};
    }
  } else {
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferFor(voice.clip, voice.reversed)));
  }
  // Before Start, so the first samples already sound with the right gain, pitch and position.
  Apply(voice);
  if (voice.delay <= 0.0) Start(voice);
  return {static_cast<std::uint32_t>(free - voices_.begin()), voice.generation};
}

void OpenAlBackend::Start(Voice& voice) {
  voice.started = true;
  // A pitch of 0 means held: the voice counts as started but stays silent until SetParams gives it
  // another pitch.
  if (voice.params.pitch != 0.0f) alSourcePlay(voice.source);
}

bool OpenAlBackend::StartStream(Voice& voice) {
  std::string error;
  voice.stream = voice.clip->OpenStream(&error);
  if (!voice.stream) {
    log::Error("Music stream '{}' does not open: {}", voice.clip->name(), error);
    return false;
  }
  if (!voice.streamBuffers[0]) {
    alGetError();
    alGenBuffers(kStreamBuffers, voice.streamBuffers);
    if (alGetError() != AL_NO_ERROR) {
      std::fill(std::begin(voice.streamBuffers), std::end(voice.streamBuffers), 0u);
      return false;
    }
  }
  alSourcei(voice.source, AL_BUFFER, 0);
  voice.playedFrames = 0;
  voice.drained = false;
  // The whole queue is decoded before the voice starts, so it never starts short.
  for (int slot = 0; slot < kStreamBuffers; ++slot) {
    // A short clip may use fewer buffers: 10000 frames without looping fill slot 0 with 8192 and
    // slot 1 with 1808, then slot 2 finds the stream drained.
    if (!FillStreamBuffer(voice, slot)) break;
    alSourceQueueBuffers(voice.source, 1, &voice.streamBuffers[slot]);
  }
  return true;
}

// Reads until the buffer is full or the stream ends. A looping clip of 5000 frames gives 5000,
// rewinds, then gives 3192 more to reach 8192. Without looping the last buffer is simply shorter,
// and queuedFrames records its true length.
bool OpenAlBackend::FillStreamBuffer(Voice& voice, int slot) {
  if (voice.drained) return false;
  const int channels = voice.clip->channels();
  decodeScratch_.resize(static_cast<size_t>(kStreamFrames) * channels);
  std::int64_t frames = 0;
  bool rewound = false;
  while (frames < kStreamFrames) {
    const std::int64_t got =
        voice.stream->Read(std::span(decodeScratch_).subspan(static_cast<size_t>(frames) * channels));
    frames += got;
    if (frames == kStreamFrames) break;
    // The end of the clip: a looping voice goes on from its start within the same buffer, so
    // the seam is sample-exact; a second empty read in a row means the stream is broken.
    if (!voice.params.loop || (got == 0 && rewound) || !voice.stream->Rewind()) {
      voice.drained = true;
      break;
    }
    rewound = got == 0;
  }
  voice.queuedFrames[slot] = frames;
  if (frames == 0) return false;
  alBufferData(voice.streamBuffers[slot], channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               decodeScratch_.data(), static_cast<ALsizei>(frames * channels * sizeof(std::int16_t)),
               voice.clip->sampleRate());
  return true;
}

void OpenAlBackend::FeedStream(Voice& voice) {
  ALint processed = 0;
  alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    unsigned buffer = 0;
    alSourceUnqueueBuffers(voice.source, 1, &buffer);
    const auto* found = std::find(std::begin(voice.streamBuffers), std::end(voice.streamBuffers), buffer);
    if (found == std::end(voice.streamBuffers)) continue;
    const int slot = static_cast<int>(found - std::begin(voice.streamBuffers));
    // Counted by the buffer's real length, before the refill below overwrites it, so PlaybackTime
    // stays exact past short buffers.
    voice.playedFrames += voice.queuedFrames[slot];
    voice.queuedFrames[slot] = 0;
    if (FillStreamBuffer(voice, slot)) alSourceQueueBuffers(voice.source, 1, &buffer);
  }
  // A queue that ran dry (a frame longer than the queue) starts again where it stopped.
  ALint state = AL_STOPPED;
  ALint queued = 0;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
  if (state == AL_STOPPED && queued > 0 && voice.params.pitch != 0.0f) alSourcePlay(voice.source);
}

void OpenAlBackend::End(Voice& voice) {
  alSourceStop(voice.source);
  // Detaches the buffer or queue, which lets OpenAL delete or refill those buffers later. The
  // source must be stopped first.
  alSourcei(voice.source, AL_BUFFER, 0);
  voice.stream.reset();
  voice.drained = false;
  voice.playedFrames = 0;
  std::fill(std::begin(voice.queuedFrames), std::end(voice.queuedFrames), std::int64_t{0});
  voice.live = false;
  voice.clip.reset();
  // Makes outstanding handles stale; on wrap-around 0 is skipped, so no voice carries generation
  // 0.
  if (++voice.generation == 0) voice.generation = 1;
}

void OpenAlBackend::Stop(AudioVoiceHandle handle) {
  if (Voice* voice = Find(handle)) End(*voice);
}

void OpenAlBackend::SetParams(AudioVoiceHandle handle, const AudioVoiceParams& params) {
  Voice* voice = Find(handle);
  if (!voice) return;
  const bool wasHeld = voice->params.pitch == 0.0f;
  voice->params = params;
  const bool reversed = params.pitch < 0.0f;
  if (params.pitch != 0.0f && reversed != voice->reversed && !voice->clip->streamed()) {
    // Turning around: carry on from the mirrored point of the other buffer.
    ALfloat offset = 0.0f;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &offset);
    // In a 10 s clip heard up to 3 s, the same moment lies 7 s into the reversed copy.
    const ALfloat mirrored = std::max(0.0f, static_cast<float>(voice->clip->length()) - offset);
    alSourceStop(voice->source);
    voice->reversed = reversed;
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(BufferFor(voice->clip, reversed)));
    alSourcef(voice->source, AL_SEC_OFFSET, mirrored);
    if (voice->started) alSourcePlay(voice->source);
  }
  Apply(*voice);
  if (voice->started) {
    if (params.pitch == 0.0f && !wasHeld) alSourcePause(voice->source);
    if (params.pitch != 0.0f && wasHeld) alSourcePlay(voice->source);
  }
}

void OpenAlBackend::Apply(Voice& voice) {
  const AudioVoiceParams& p = voice.params;
  // The source in the listener's frame: x right, y up, z forward.
  const glm::vec3 forward = SafeNormalize(listener_.forward, {0.0f, 0.0f, 1.0f});
  const glm::vec3 up = SafeNormalize(listener_.up, {0.0f, 1.0f, 0.0f});
  // With up +y and forward +z this gives +x, the right-hand side in a left-handed world.
  const glm::vec3 right = SafeNormalize(glm::cross(up, forward), {1.0f, 0.0f, 0.0f});
  const glm::vec3 to = p.position - listener_.position;
  const glm::vec3 local(glm::dot(to, right), glm::dot(to, up), glm::dot(to, forward));
  const float distance = glm::length(local);
  const float minDistance = std::max(p.minDistance, 1e-3f);
  // With a minimum of 1 and a maximum of 50, a source 4 away gets 0.25; beyond 50 it stays at 0.02
  // rather than fading to nothing.
  const float attenuation = minDistance / std::clamp(distance, minDistance, std::max(p.maxDistance, minDistance));
  const float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
  const float pan = std::clamp(p.pan, -1.0f, 1.0f);
  // A unit vector on the front half circle: pan 0 is straight ahead, 1 fully right.
  const glm::vec3 panned(pan, 0.0f, std::sqrt(1.0f - pan * pan));
  const glm::vec3 placed = SafeNormalize(local, {0.0f, 0.0f, 1.0f});
  const glm::vec3 direction = SafeNormalize(glm::mix(panned, placed, blend), {0.0f, 0.0f, 1.0f});
  // OpenAL's listener looks down -z.
  alSource3f(voice.source, AL_POSITION, direction.x, direction.y, -direction.z);
  // Blend 0 ignores distance and 1 applies it in full: attenuation 0.25 at blend 0.5 gives a
  // factor of 0.625.
  alSourcef(voice.source, AL_GAIN, std::max(p.volume, 0.0f) * std::max(listener_.volume, 0.0f) * (1.0f + (attenuation - 1.0f) * blend));
  alSourcef(voice.source, AL_PITCH, std::clamp(std::abs(p.pitch), 0.01f, 3.0f));
  // A stream loops by rewinding its decoder, never by OpenAL repeating its queue.
  alSourcei(voice.source, AL_LOOPING, p.loop && !voice.clip->streamed() ? AL_TRUE : AL_FALSE);
}

bool OpenAlBackend::Finished(const Voice& voice) const {
  // Waiting and held voices are not finished, whatever state their source reports.
  if (!voice.started || voice.params.pitch == 0.0f) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return false;
  if (!voice.clip->streamed()) return true;
  // A stream that stopped with buffers still to come only ran dry; FeedStream restarts it.
  ALint queued = 0;
  ALint processed = 0;
  alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
  return voice.drained && queued == processed;
}

bool OpenAlBackend::IsPlaying(AudioVoiceHandle handle) const {
  const Voice* voice = Find(handle);
  return voice && !Finished(*voice);
}

double OpenAlBackend::PlaybackTime(AudioVoiceHandle handle) const {
  const Voice* voice = Find(handle);
  if (!voice || Finished(*voice)) return 0.0;
  if (!voice->started) return voice->reversed ? voice->clip->length() : 0.0;
  if (voice->clip->streamed()) {
    ALint sample = 0;
    alGetSourcei(voice->source, AL_SAMPLE_OFFSET, &sample);
    const std::int64_t frames = std::max<std::int64_t>(voice->clip->frameCount(), 1);
    // AL_SAMPLE_OFFSET counts from the head of the queue, so frames of unqueued buffers are added.
    // The modulo brings loops back into the clip: 98304 played plus 5000 in a clip of 100000
    // frames is frame 3304.
    return static_cast<double>((voice->playedFrames + sample) % frames) / voice->clip->sampleRate();
  }
  ALfloat offset = 0.0f;
  alGetSourcef(voice->source, AL_SEC_OFFSET, &offset);
  // The reversed copy runs from the clip's end to its start, so its offset is turned back into
  // clip time.
  return voice->reversed ? std::max(0.0, voice->clip->length() - offset) : offset;
}

// Only stored; sources follow at their next Apply, at the latest in Update.
void OpenAlBackend::SetListener(const AudioListenerPose& pose) { listener_ = pose; }

void OpenAlBackend::Update(double seconds) {
  for (Voice& voice : voices_) {
    if (!voice.live) continue;
    if (!voice.started) {
      // Delays end on an Update: 0.05 s with steps of 0.016 s starts on the fourth.
      voice.delay -= seconds;
      if (voice.delay <= 0.0) Start(voice);
    } else if (Finished(voice)) {
      End(voice);
      // End has released the clip, which Apply would dereference.
      continue;
    } else if (voice.stream) {
      FeedStream(voice);
    }
    Apply(voice);  // the listener may have moved
  }
  // Buffers of clips nobody else holds any more, and no voice plays.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // A count of 1 is the map's own reference. A live voice holds another, so its buffer is not
    // deleted while playing.
    if (it->second.clip.use_count() == 1) {
      if (it->second.forward) alDeleteBuffers(1, &it->second.forward);
      if (it->second.reversed) alDeleteBuffers(1, &it->second.reversed);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

int OpenAlBackend::VoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.live; }));
}

}  // namespace sr
