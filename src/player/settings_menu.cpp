#include "player/settings_menu.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "player/player_settings.h"

#include <cmath>
#include <fmt/format.h>

namespace sr::player {

namespace {
bool loaded = false;
std::filesystem::path SettingsFile(Engine& engine) {
  return engine.application().persistentDataPath() / PlayerSettings::kFileName;
}
}  // namespace

void SettingsMenu::EnsureLoaded(Engine& engine) {
  if (loaded) return;
  loaded = true;
  PlayerSettings::Current() = PlayerSettings::Load(SettingsFile(engine));
  Apply(engine);
}

void SettingsMenu::Apply(Engine& engine) {
  const PlayerSettings& s = PlayerSettings::Current();
  engine.application().SetVSyncCount(s.vsync ? 1 : 0);
  engine.application().SetTargetFrameRate(s.frameRateCap);
}

void SettingsMenu::Start() {
  EnsureLoaded(engine());
  const PlayerSettings& s = PlayerSettings::Current();
  if (mouseSensitivity) mouseSensitivity->SetValueWithoutNotify(s.mouseSensitivity);
  if (invertY) invertY->set_isOn(s.invertY);
  if (vsync) vsync->set_isOn(s.vsync);
  if (frameRateCap) frameRateCap->SetValueWithoutNotify(static_cast<float>(s.frameRateCap));
  if (subtitles) subtitles->set_isOn(s.subtitles);
  if (masterVolume) masterVolume->SetValueWithoutNotify(s.masterVolume);
  if (musicVolume) musicVolume->SetValueWithoutNotify(s.musicVolume);
  if (effectsVolume) effectsVolume->SetValueWithoutNotify(s.effectsVolume);
  dirty_ = false;
  ShowValues();
}

void SettingsMenu::ReadWidgets() {
  PlayerSettings& s = PlayerSettings::Current();
  const PlayerSettings before = s;
  if (mouseSensitivity) s.mouseSensitivity = mouseSensitivity->value();
  if (invertY) s.invertY = invertY->isOn();
  if (vsync) s.vsync = vsync->isOn();
  if (frameRateCap) s.frameRateCap = static_cast<int>(std::lround(frameRateCap->value()));
  if (subtitles) s.subtitles = subtitles->isOn();
  if (masterVolume) s.masterVolume = masterVolume->value();
  if (musicVolume) s.musicVolume = musicVolume->value();
  if (effectsVolume) s.effectsVolume = effectsVolume->value();
  s.Clamp();
  if (s == before) return;
  dirty_ = true;
  Apply(engine());
  ShowValues();
}

void SettingsMenu::ShowValues() {
  if (!summary) return;
  const PlayerSettings& s = PlayerSettings::Current();
  summary->text = fmt::format("Mouse {:.1f}   Invert Y {}   Cap {}   VSync {}", s.mouseSensitivity,
                              s.invertY ? "on" : "off", s.frameRateCap == 0 ? std::string("none") : std::to_string(s.frameRateCap),
                              s.vsync ? "on" : "off");
}

void SettingsMenu::OnDisable() {
  if (!dirty_) return;
  dirty_ = false;
  PlayerSettings::Current().Save(SettingsFile(engine()));
}

SR_COMPONENT(SettingsMenu, Component) {
  type.Field("mouseSensitivity", &SettingsMenu::mouseSensitivity)
      .Field("invertY", &SettingsMenu::invertY)
      .Field("vsync", &SettingsMenu::vsync)
      .Field("frameRateCap", &SettingsMenu::frameRateCap)
      .Field("subtitles", &SettingsMenu::subtitles)
      .Field("masterVolume", &SettingsMenu::masterVolume)
      .Field("musicVolume", &SettingsMenu::musicVolume)
      .Field("effectsVolume", &SettingsMenu::effectsVolume)
      .Field("summary", &SettingsMenu::summary);
  type.Operation("ReadWidgets", &SettingsMenu::ReadWidgets);
}

}  // namespace sr::player
