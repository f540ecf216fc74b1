/*
 * Simulates voices without making a sound, in a vector of reusable slots. A handle pairs a slot's
 * index with its generation. Play fills a slot, Update runs its delay and clip time, and End
 * raises the generation, so handles to the ended voice no longer match and calls made with them do
 * nothing.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace sr {

NullAudioBackend::NullAudioBackend(int maxVoices) : maxVoices_(std::max(0, maxVoices)) {}

AudioVoiceHandle NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceParams& params,
                                        double delay) {
  if (!clip) return {};
  auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return !slot.live; });
  if (free == slots_.end()) {
    // The vector grows only when no slot is free, up to maxVoices_; beyond that the caller gets an
    // empty handle.
    if (static_cast<int>(slots_.size()) >= maxVoices_) return {};
    free = slots_.insert(slots_.end(), Slot{});
  }
  Slot& slot = *free;
  slot.live = true;
  slot.clip = std::move(clip);
  slot.params = params;
  slot.delay = std::isfinite(delay) ? std::max(0.0, delay) : 0.0;
  // A negative pitch plays backwards, so the voice begins at the clip's end.
  slot.time = params.pitch < 0.0f ? slot.clip->length() : 0.0;
  slot.started = nextStart_++;
  return {static_cast<std::uint32_t>(free - slots_.begin()), slot.generation};
}

const NullAudioBackend::Slot* NullAudioBackend::Find(AudioVoiceHandle voice) const {
  if (!voice || voice.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[voice.index];
  return slot.live && slot.generation == voice.generation ? &slot : nullptr;
}

NullAudioBackend::Slot* NullAudioBackend::Find(AudioVoiceHandle voice) {
  return const_cast<Slot*>(static_cast<const NullAudioBackend*>(this)->Find(voice));
}

void NullAudioBackend::End(Slot& slot) {
  slot.live = false;
  slot.clip.reset();
  if (++slot.generation == 0) slot.generation = 1;  // 0 means "no voice"
}

void NullAudioBackend::Stop(AudioVoiceHandle voice) {
  if (Slot* slot = Find(voice)) End(*slot);
}

void NullAudioBackend::SetParams(AudioVoiceHandle voice, const AudioVoiceParams& params) {
  if (Slot* slot = Find(voice)) slot->params = params;
}

bool NullAudioBackend::IsPlaying(AudioVoiceHandle voice) const { return Find(voice) != nullptr; }

double NullAudioBackend::PlaybackTime(AudioVoiceHandle voice) const {
  const Slot* slot = Find(voice);
  return slot ? slot->time : 0.0;
}

void NullAudioBackend::Update(double seconds) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  clock_ += seconds;
  for (Slot& slot : slots_) {
    if (!slot.live) continue;
    double left = seconds;
    if (slot.delay > 0.0) {
      // Time left over from the delay goes to the clip: with a delay of 0.3 and a step of 0.5, the
      // remaining 0.2 at pitch 2 moves the clip by 0.4.
      const double waited = std::min(slot.delay, left);
      slot.delay -= waited;
      left -= waited;
      if (slot.delay > 0.0) continue;
    }
    const double length = slot.clip->length();
    slot.time += left * slot.params.pitch;
    if (slot.params.loop && length > 0.0) {
      // Wraps in both directions. In a clip of 2 seconds, 2.2 becomes 0.2, and -0.2 stays negative
      // after fmod and becomes 1.8.
      slot.time = std::fmod(slot.time, length);
      if (slot.time < 0.0) slot.time += length;
    } else if ((slot.params.pitch > 0.0f && slot.time >= length) || (slot.params.pitch < 0.0f && slot.time <= 0.0) ||
               length <= 0.0) {
      // A clip without length ends here even when it loops. At pitch 0 a clip that has length
      // stays live until it is stopped.
      End(slot);
    }
  }
}

std::vector<NullAudioBackend::VoiceInfo> NullAudioBackend::Voices() const {
  std::vector<const Slot*> live;
  for (const Slot& slot : slots_) {
    if (slot.live) live.push_back(&slot);
  }
  // Slots are reused, so their order says nothing about age; the start number does.
  std::sort(live.begin(), live.end(), [](const Slot* a, const Slot* b) { return a->started < b->started; });
  std::vector<VoiceInfo> voices;
  for (const Slot* slot : live) {
    const auto index = static_cast<std::uint32_t>(slot - slots_.data());
    voices.push_back({{index, slot->generation}, slot->clip, slot->params, slot->time, slot->delay});
  }
  return voices;
}

// The pointer leads into the slot vector, so a later Play that grows it leaves the pointer
// dangling.
const AudioVoiceParams* NullAudioBackend::Params(AudioVoiceHandle voice) const {
  const Slot* slot = Find(voice);
  return slot ? &slot->params : nullptr;
}

int NullAudioBackend::VoiceCount() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.live; }));
}

}  // namespace sr
