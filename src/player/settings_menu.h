#pragma once
// SettingsMenu: the option widgets the save file has no room for (mouse sensitivity, invert Y,
// vertical sync, frame-rate cap, subtitles, master/music/effects volume), in the pause menu and
// the main menu's options. The settings are read from "settings.json" in the persistent data
// folder the first time a menu starts, applied (frame pacing at once; the look reads them every
// frame), and written back when the menu closes after a change.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace sr::player {

class SettingsMenu final : public Component {
 public:
  // ---- Designer fields (each optional) ----
  Ref<ui::Slider> mouseSensitivity;
  Ref<ui::Toggle> invertY;
  Ref<ui::Toggle> vsync;
  Ref<ui::Slider> frameRateCap;
  Ref<ui::Toggle> subtitles;
  Ref<ui::Slider> masterVolume;
  Ref<ui::Slider> musicVolume;
  Ref<ui::Slider> effectsVolume;
  Ref<ui::Text> summary;  ///< A line naming the values ("Mouse 1.0  Cap 60").

  // Bound to the widgets' value changes: reads every widget into the settings.
  void ReadWidgets();

  // Loads the settings file once per run (a damaged one is replaced by the defaults).
  static void EnsureLoaded(Engine& engine);
  static void Apply(Engine& engine);

  void Start() override;
  void OnDisable() override;

 private:
  void ShowValues();
  bool dirty_ = false;
};

}  // namespace sr::player
