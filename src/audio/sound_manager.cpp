/*
 * Switches one music source between a calm and a tension track and plays effects on a second
 * source. The public calls choose the clip and start or stop two named routines: StartMusic raises
 * the volume and StopSource lowers it. Both work on the volume they find, so a change of mind
 * midway carries on from the level reached. SetMusicClip is the one place where the clip changes,
 * which keeps the switch counts in step with it.
 */
#include "audio/sound_manager.h"

#include "audio/sound_hooks.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

namespace sr {
namespace {

constexpr int kFadeFrames = 100;
constexpr float kFadeStep = 0.01f;
constexpr float kFadeOutWait = 2.0f;  // seconds of game time

}  // namespace

SoundManager* SoundManager::Instance() { return dynamic_cast<SoundManager*>(SoundCues::Instance()); }

void SoundManager::Awake() {
  if (SoundCues* existing = SoundCues::Instance(); existing && existing != this) {
    engine().Destroy(&gameObject());  // the manager already in charge stays
    return;
  }
  SetInstance(this);
  engine().DontDestroyOnLoad(gameObject());
  ConnectSoundHooks(engine());
  // Has to come before StartMenuMusic, which reads musicSource to set the clip.
  musicSource = Ref<AudioSource>(GetComponent<AudioSource>());
  StartMenuMusic();
}

void SoundManager::SetMusicClip(const std::shared_ptr<const AudioClip>& clip) {
  AudioSource* source = musicSource.get();
  if (!source) return;
  // The null check matters: with tentionMusic unset, a null clip would otherwise compare equal to
  // it and count as a switch.
  if (clip && clip == tentionMusic) {
    // A new engagement while the tension track still sounds (its fade-out wait, or the fade)
    // is no switch.
    const bool sounding = tense_ && source->isPlaying() && source->volume() > 0.0f;
    // If tension returns while its track is still fading at volume 0.4, nothing is counted; once
    // it has reached 0, the return counts as a new switch.
    if (!sounding) ++switches_.toTension;
    tense_ = true;
  } else if (clip && clip == menusound) {
    if (tense_) ++switches_.toCalm;
    tense_ = false;
  }
  source->set_clip(clip);
}

void SoundManager::StartMenuMusic() {
  if (AudioSource* source = musicSource.get()) {
    // Counted before the stop: the switch is from what was heard.
    SetMusicClip(menusound);
    // StartMusic calls Play only on a source that is not playing, so the stop is what makes the
    // calm track start.
    source->Stop();
  }
  // Clears fades in either direction, so the new fade-in is the only routine moving the volume.
  StopAllRoutines();
  StartRoutine("StartMusic", StartMusic());
}

void SoundManager::PlayTentionMusic() {
  // Cancels a fade-out, even one still in its 2 s wait, which would otherwise pull the tension
  // track down.
  StopRoutine("StopSource");
  SetMusicClip(tentionMusic);
  // A fade already under way carries on beside this one.
  StartRoutine("StartMusic", StartMusic());
}

void SoundManager::StopFadeMusic(bool switchToMenu) {
  // A fade-in left running would add 0.01 a frame while StopSource takes 0.01 away, and the volume
  // would stand still.
  StopRoutine("StartMusic");
  StartRoutine("StopSource", StopSource(switchToMenu));
}

void SoundManager::StopMusic() {
  if (AudioSource* source = musicSource.get()) source->Stop();
}

void SoundManager::PlaySFX(std::shared_ptr<const AudioClip> clip) {
  AudioSource* source = sfxSource.get();
  if (source && clip) source->PlayOneShot(std::move(clip));
}

void SoundManager::PlayLevelClear() { PlaySFX(levelClear); }

void SoundManager::PlayDeathSound() { PlaySFX(death); }

Routine SoundManager::StartMusic() {
  if (AudioSource* source = musicSource.get(); source && !source->isPlaying()) source->Play();
  for (int i = 0; i < kFadeFrames; ++i) {
    // Fetched anew each frame, because the source may be gone after the wait; the fade then just
    // ends.
    AudioSource* source = musicSource.get();
    if (!source) co_return;
    source->set_volume(source->volume() + kFadeStep);
    co_await NextFrame{};
  }
}

Routine SoundManager::StopSource(bool switchToMenu) {
  co_await Seconds{kFadeOutWait};
  // Enemies are checked once, after the wait. Without a GameManager the fade-out goes ahead.
  if (const GameManager* gm = GameManager::Instance(); gm && gm->EnemyAlived()) co_return;
  for (int i = 0; i < kFadeFrames; ++i) {
    AudioSource* source = musicSource.get();
    if (!source) co_return;
    source->set_volume(source->volume() - kFadeStep);
    co_await NextFrame{};
  }
  // The calm track fades in from the volume reached; this routine is stopped by it.
  if (switchToMenu) StartMenuMusic();
}

SR_COMPONENT(SoundManager, SoundCues) {
  type.Field("tentionMusic", &SoundManager::tentionMusic)
      .Field("menusound", &SoundManager::menusound)
      .Field("levelClear", &SoundManager::levelClear)
      .Field("death", &SoundManager::death)
      .Field("sfxSource", &SoundManager::sfxSource)
      .Operation("StartMenuMusic", &SoundManager::StartMenuMusic)
      .Operation("PlayTentionMusic", &SoundManager::PlayTentionMusic)
      .Operation("StopFadeMusic", &SoundManager::StopFadeMusic)
      .Operation("StopMusic", &SoundManager::StopMusic)
      .Operation("PlayLevelClear", &SoundManager::PlayLevelClear);
}

}  // namespace sr
