#pragma once
// MenuMusic: the persistent menu music player that the level start fades out and a scripted
// ending fades back in. The menu sound manager derives from it and makes itself the instance;
// with none there is nothing to fade.

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class MenuMusic : public Component {
 public:
  ~MenuMusic() override = 0;

  static MenuMusic* Instance() { return instance_.get(); }
  static void SetInstance(MenuMusic* music) { instance_ = Ref<MenuMusic>(music); }

  // Its own sound source, or null when it has none.
  virtual AudioSource* Source() = 0;

 private:
  static inline Ref<MenuMusic> instance_;
};

}  // namespace sr
