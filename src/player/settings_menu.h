#pragma once
// SettingsMenu: the options panel, one set of widgets placed in both the main menu's options
// and the pause menu (data/templates/SettingsPanel.yaml). It shows the settings of
// "settings.json" (mouse look, field of view, frame pacing, subtitles, volumes) and the graphics
// quality the save file keeps; every change is applied at once and written once, when the panel
// closes.
//
// The settings file is read the first time the game starts (and again when the data folder
// changes); a damaged file is replaced by the defaults with a warning.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <string>
#include <vector>

namespace sr::player {

class SettingsMenu final : public Component {
 public:
  // ---- Designer fields (each optional) ----
  Ref<ui::Slider> mouseSensitivity;
  Ref<ui::Toggle> invertY;
  Ref<ui::Slider> fieldOfView;     ///< Degrees.
  Ref<ui::Toggle> vsync;
  Ref<ui::Slider> frameRateCap;    ///< An index into kFrameRateSteps.
  Ref<ui::Dropdown> quality;       ///< Low, Medium, High.
  Ref<ui::Toggle> subtitles;
  Ref<ui::Slider> masterVolume;
  Ref<ui::Slider> musicVolume;
  Ref<ui::Slider> effectsVolume;
  // Value read-outs beside the sliders.
  Ref<ui::Text> mouseSensitivityText;
  Ref<ui::Text> fieldOfViewText;
  Ref<ui::Text> frameRateCapText;
  Ref<ui::Text> masterVolumeText;
  Ref<ui::Text> musicVolumeText;
  Ref<ui::Text> effectsVolumeText;

  // The frame-rate cap slider's steps, frames per second; 0 is uncapped.
  static constexpr int kFrameRateSteps[] = {30, 60, 90, 120, 144, 165, 240, 0};

  // Bound to the widgets' value changes: reads every widget into the settings and applies them.
  void ReadWidgets();

  // Loads the settings file unless this data folder's was loaded already, then applies it.
  static void EnsureLoaded(Engine& engine);
  // Applies the settings in force: frame pacing, volumes, subtitles, graphics quality, and (with
  // `bindings`) the key bindings on the input map. A bad binding is reported naming the file
  // and field; its action keeps the designed keys.
  static void Apply(Engine& engine, bool bindings = false);
  // Writes the settings file now; false (logged) when it could not be written.
  static bool SaveNow(Engine& engine);
  // Counts the times key bindings were applied, so readers of the map know to look again.
  static int bindingsRevision();
  // The problems found in the key bindings when they were last applied.
  static const std::vector<std::string>& bindingErrors();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowValues();
  bool shownOnce_ = false;
  bool dirty_ = false;
  bool qualityChanged_ = false;
};

}  // namespace sr::player
