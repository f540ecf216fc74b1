/*
 * Moves settings between the file, the record in force, the panel's widgets and the engine.
 * EnsureLoaded fills PlayerSettings::Current and applies it. While the panel is open, ReadWidgets
 * copies the widgets into that record, clamps it, applies it and shows the result again; OnDisable
 * writes what changed. The graphics quality takes a separate path, because it lives in the game
 * manager's settings and is saved with the game.
 */
#include "player/settings_menu.h"

#include "audio/radio_sound_manager.h"
#include "core/game_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_camera.h"
#include "platform/input/input_system.h"
#include "player/graphics_quality.h"
#include "player/key_bindings.h"
#include "player/player_options.h"
#include "player/player_settings.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <iterator>

namespace sr::player {

namespace {

// These three last as long as the process and belong to no panel, so the panels of both menus
// share one loaded file, one error list and one revision count.
std::filesystem::path loadedFrom;  ///< The file the settings in force came from.
std::vector<std::string> bindingErrors_;
int bindingsRevision_ = 0;

std::filesystem::path SettingsFile(Engine& engine) {
  return engine.application().persistentDataPath() / PlayerSettings::kFileName;
}

// Gives the slider step for a cap: an exact match if there is one, else the nearest capped step. A
// cap of 100 gives index 2 (90), and 75 lies midway between 60 and 90 and gives index 1, since
// only a smaller distance replaces the best so far. A cap of 0 matches the last step exactly.
int FrameRateStep(int cap) {
  const auto& steps = SettingsMenu::kFrameRateSteps;
  int best = 1;  // 60
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
    if (steps[i] == cap) return i;
    if (cap > 0 && steps[i] > 0 && std::abs(steps[i] - cap) < std::abs(steps[best] - cap)) best = i;
  }
  return best;
}

void SetText(const Ref<ui::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// Rounded, not cut off: 0.666 shows as 67%.
std::string Percent(float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100.0f))); }

}  // namespace

// Keeps the player's frame pacing in force: each scene's game manager sets the game's default
// pacing (60 frames a second, no vertical sync) as it wakes, after the settings were applied.
class FramePacingKeeper final : public Component {
 public:
  void LateUpdate() override {
    const PlayerSettings& s = PlayerSettings::Current();
    Application& app = engine().application();
    // An uncapped rate is expected to read back as -1, although the setter is given the cap
    // itself, 0. Comparing first keeps the setters from being called on frames where nothing has
    // changed.
    const int rate = s.frameRateCap > 0 ? s.frameRateCap : -1;
    const int sync = s.vsync ? 1 : 0;
    if (app.targetFrameRate() != rate) app.SetTargetFrameRate(s.frameRateCap);
    if (app.vSyncCount() != sync) app.SetVSyncCount(sync);
  }
};

SR_COMPONENT(FramePacingKeeper, Component) {}

void SettingsMenu::EnsureLoaded(Engine& engine) {
  const std::filesystem::path file = SettingsFile(engine);
  // The path alone is not enough: if the keeper is gone, the settings are loaded and applied again
  // and a new one is made.
  if (file == loadedFrom && engine.FindObjectOfType<FramePacingKeeper>()) return;
  loadedFrom = file;
  InstallGraphicsQuality(engine);
  PlayerSettings::Current() = PlayerSettings::Load(file);
  Apply(engine, true);
  // A changed data folder can bring us here while a keeper still exists, and one is enough.
  if (!engine.FindObjectOfType<FramePacingKeeper>()) {
    GameObject& keeper = engine.CreateObject("PlayerSettings");
    keeper.AddComponent<FramePacingKeeper>();
    // The keeper has to outlive scene changes, since it is there to correct the pacing that each
    // new scene sets.
    engine.DontDestroyOnLoad(keeper);
  }
}

// Pushes the whole record each time, so it can be repeated freely. Cameras and radios are reached
// only if they exist at the time of the call. Without `bindings` it stops before the input map, so
// moving a slider neither rebuilds the map nor raises the revision.
void SettingsMenu::Apply(Engine& engine, bool bindings) {
  const PlayerSettings& s = PlayerSettings::Current();
  engine.application().SetVSyncCount(s.vsync ? 1 : 0);
  engine.application().SetTargetFrameRate(s.frameRateCap);
  if (AudioSystem* audio = engine.GetSystem<AudioSystem>()) {
    audio->SetVolume(s.masterVolume);
    audio->SetGroupVolume(engine, AudioGroup::Music, s.musicVolume);
    audio->SetGroupVolume(engine, AudioGroup::Effects, s.effectsVolume);
  }
  for (fps::PlayerCamera* camera : engine.FindObjectsOfType<fps::PlayerCamera>(true)) {
    camera->fieldOfViewPreference = s.fieldOfView;
  }
  RadioSoundManager::showSubtitles = s.subtitles;
  for (RadioSoundManager* radio : engine.FindObjectsOfType<RadioSoundManager>()) radio->ShowSubtitles(s.subtitles);
  if (const GlobalGameSetting* gss = LiveOptions()) engine.application().SetQualityLevel(gss->QualitSettingIdx);
  if (!bindings) return;
  auto* inputs = engine.GetSystem<input::InputSystem>();
  if (!inputs) return;
  bindingErrors_.clear();
  // Starts from the designed map and not from the one in use, so an action whose binding was
  // removed gets its designed keys back.
  inputs->input().SetMap(ApplyBindings(inputs->designedMap(), s.keyBindings, &bindingErrors_));
  // Raised after the new map is in place, so a reader that sees the new number also finds the new
  // map.
  ++bindingsRevision_;
  for (const std::string& error : bindingErrors_) log::Warning("{}: {}", SettingsFile(engine).string(), error);
}

bool SettingsMenu::SaveNow(Engine& engine) { return PlayerSettings::Current().Save(SettingsFile(engine)); }

int SettingsMenu::bindingsRevision() { return bindingsRevision_; }

const std::vector<std::string>& SettingsMenu::bindingErrors() { return bindingErrors_; }

void SettingsMenu::Start() {
  EnsureLoaded(engine());
  // Until this is set OnEnable shows nothing, because the settings may not have been loaded yet.
  shownOnce_ = true;
  ShowValues();
}

void SettingsMenu::OnEnable() {
  // Shown again (the pause menu reopens, the other menu changed something): show what is in force.
  if (shownOnce_) ShowValues();
}

// Every widget is set without notice. Otherwise the first one set could call ReadWidgets while the
// later ones still hold old values, and those would overwrite the settings.
void SettingsMenu::ShowValues() {
  const PlayerSettings& s = PlayerSettings::Current();
  if (mouseSensitivity) mouseSensitivity->SetValueWithoutNotify(s.mouseSensitivity);
  if (invertY) invertY->SetIsOnWithoutNotify(s.invertY);
  if (fieldOfView) fieldOfView->SetValueWithoutNotify(s.fieldOfView);
  if (vsync) vsync->SetIsOnWithoutNotify(s.vsync);
  if (frameRateCap) frameRateCap->SetValueWithoutNotify(static_cast<float>(FrameRateStep(s.frameRateCap)));
  if (subtitles) subtitles->SetIsOnWithoutNotify(s.subtitles);
  if (masterVolume) masterVolume->SetValueWithoutNotify(s.masterVolume);
  if (musicVolume) musicVolume->SetValueWithoutNotify(s.musicVolume);
  if (effectsVolume) effectsVolume->SetValueWithoutNotify(s.effectsVolume);
  if (quality) {
    const GlobalGameSetting* gss = LiveOptions();
    quality->SetValueWithoutNotify(gss ? gss->QualitSettingIdx : engine().application().qualityLevel());
  }
  SetText(mouseSensitivityText, fmt::format("{:.1f}", s.mouseSensitivity));
  SetText(fieldOfViewText, fmt::format("{}°", static_cast<int>(std::lround(s.fieldOfView))));
  SetText(frameRateCapText, s.frameRateCap == 0 ? std::string("Off") : std::to_string(s.frameRateCap));
  SetText(masterVolumeText, Percent(s.masterVolume));
  SetText(musicVolumeText, Percent(s.musicVolume));
  SetText(effectsVolumeText, Percent(s.effectsVolume));
}

// One handler serves all the widgets: it reads each one that is present, and a setting without a
// widget keeps its value. The copy taken first is what tells a real change from a repeated event.
void SettingsMenu::ReadWidgets() {
  PlayerSettings& s = PlayerSettings::Current();
  const PlayerSettings before = s;
  if (mouseSensitivity) s.mouseSensitivity = mouseSensitivity->value();
  if (invertY) s.invertY = invertY->isOn();
  if (fieldOfView) s.fieldOfView = std::round(fieldOfView->value());
  if (vsync) s.vsync = vsync->isOn();
  if (frameRateCap) {
    // The slider value is rounded to a step and kept within 0 to 7: 2.4 gives step 2 (90), and 7.6
    // rounds to 8, is held at 7 and means uncapped.
    const int step = std::clamp(static_cast<int>(std::lround(frameRateCap->value())), 0,
                                static_cast<int>(std::size(kFrameRateSteps)) - 1);
    s.frameRateCap = kFrameRateSteps[step];
  }
  if (subtitles) s.subtitles = subtitles->isOn();
  if (masterVolume) s.masterVolume = masterVolume->value();
  if (musicVolume) s.musicVolume = musicVolume->value();
  if (effectsVolume) s.effectsVolume = effectsVolume->value();
  s.Clamp();
  if (GlobalGameSetting* gss = LiveOptions(); gss && quality && quality->value() != gss->QualitSettingIdx) {
    gss->QualitSettingIdx = quality->value();
    qualityChanged_ = true;
  }
  if (s != before) dirty_ = true;
  Apply(engine());
  // Shown again so that the widgets and read-outs carry the rounded and clamped values.
  ShowValues();
}

void SettingsMenu::OnDisable() {
  // One write per closing, and none if nothing changed. The flag is cleared even when the write
  // fails, so the next attempt comes with the next change.
  if (dirty_ && !SaveNow(engine())) log::Warning("The settings stay in force until the game ends");
  dirty_ = false;
  // The quality level is one of the save's options.
  if (qualityChanged_) {
    if (GameManager* gm = GameManager::Instance()) gm->Save();
  }
  qualityChanged_ = false;
}

// The strings are the names under which scene data and widget events find these members, so a
// renamed member should keep its string.
SR_COMPONENT(SettingsMenu, Component) {
  type.Field("mouseSensitivity", &SettingsMenu::mouseSensitivity)
      .Field("invertY", &SettingsMenu::invertY)
      .Field("fieldOfView", &SettingsMenu::fieldOfView)
      .Field("vsync", &SettingsMenu::vsync)
      .Field("frameRateCap", &SettingsMenu::frameRateCap)
      .Field("quality", &SettingsMenu::quality)
      .Field("subtitles", &SettingsMenu::subtitles)
      .Field("masterVolume", &SettingsMenu::masterVolume)
      .Field("musicVolume", &SettingsMenu::musicVolume)
      .Field("effectsVolume", &SettingsMenu::effectsVolume)
      .Field("mouseSensitivityText", &SettingsMenu::mouseSensitivityText)
      .Field("fieldOfViewText", &SettingsMenu::fieldOfViewText)
      .Field("frameRateCapText", &SettingsMenu::frameRateCapText)
      .Field("masterVolumeText", &SettingsMenu::masterVolumeText)
      .Field("musicVolumeText", &SettingsMenu::musicVolumeText)
      .Field("effectsVolumeText", &SettingsMenu::effectsVolumeText);
  type.Operation("ReadWidgets", &SettingsMenu::ReadWidgets);
}

}  // namespace sr::player
