/*
 * Keeps one menu music source alive across scene loads and brings it to full volume, at once or by
 * a fade.
 */
#include "audio/menu_sound_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/tween/audio_fade.h"

namespace sr {

void MenuSoundManager::Awake() {
  source = Ref<AudioSource>(GetComponent<AudioSource>());
  if (MenuMusic* existing = MenuMusic::Instance(); existing && existing != this) {
    engine().Destroy(&gameObject());
    // Returning here keeps a surplus copy from replacing the instance or being carried over to the
    // next scene.
    return;
  }
  SetInstance(this);
  engine().DontDestroyOnLoad(gameObject());
}

// A track playing at volume 0.5 is raised to 1 and told to play again; one already at exactly 1 is
// left alone.
void MenuSoundManager::Play() {
  AudioSource* s = source.get();
  if (!s || (s->isPlaying() && s->volume() == 1.0f)) return;
  s->set_volume(1.0f);
  s->Play();
}

void MenuSoundManager::PlayFade() {
  constexpr float kFadeSeconds = 4.0f;
  AudioSource* s = source.get();
  if (s && (!s->isPlaying() || s->volume() != 1.0f)) FadeVolume(*s, 1.0f, kFadeSeconds);
}

SR_COMPONENT(MenuSoundManager, MenuMusic) {
  type.Operation("Play", &MenuSoundManager::Play);
  type.Operation("PlayFade", &MenuSoundManager::PlayFade);
}

}  // namespace sr
