#pragma once
// MenuSoundManager: the menu's own music player, beside the sound manager's. The first one
// created becomes the instance and survives every scene load; a later copy removes its object.
// The level start fades its source out and level clears fade it back in (through MenuMusic);
// menu events bind Play and PlayFade.

#include "level/menu_music.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"

namespace sr {

class MenuSoundManager final : public MenuMusic {
 public:
  static MenuSoundManager* Instance() { return dynamic_cast<MenuSoundManager*>(MenuMusic::Instance()); }

  Ref<AudioSource> source;  ///< Taken at creation: the first sound source on the object.

  // Full volume from the clip's start, unless it already plays at full volume.
  void Play();
  // Unless it plays at full volume: fades the volume to 1 over 4 s (it starts nothing).
  void PlayFade();

  AudioSource* Source() override { return source.get(); }
  void Awake() override;
};

}  // namespace sr
