/*
 * Steps through the campaign levels and loads the chosen one in the background. Awake copies the
 * game manager's list, and the selection methods move currentLevel within it. PlayeLevel and
 * PlayLevel both end in StartLoad, which keeps the new scene from activating. From then on
 * LoadRoutine and Update share async: the routine draws the progress and swaps the bar for the
 * touch prompt, while Update waits for a press and then lets the scene in.
 */
#include "level/level_data.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/input/input_system.h"

namespace sr {

void LevelData::Awake() {
  if (!instance_) instance_ = Ref<LevelData>(this);
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->levelDataAsset) levels = gm->levelDataAsset->levels;
  // The vector is a copy but the Level objects are shared. Each index must equal the list
  // position, because IncrementLevel and DecrementLevel hand index + 1 or index - 1 back to
  // SetCurrentLevel.
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i]) levels[i]->index = static_cast<std::int32_t>(i);
  }
  SetCurrentLevel(0);
  ls = Ref<LevelSelector>(engine().FindObjectOfType<LevelSelector>());
}

std::shared_ptr<Level> LevelData::GetLevelByName(const std::string& name) const {
  for (const auto& level : levels) {
    if (level && level->levelname == name) return level;
  }
  log::Error("No level found with name {}", name);
  return nullptr;
}

void LevelData::SetCurrentLevel(const std::string& name) {
  // An unknown name keeps the previous selection.
  if (std::shared_ptr<Level> level = GetLevelByName(name)) currentLevel = level;
}

void LevelData::SetCurrentLevel(int index) {
  if (index < 0 || index >= static_cast<int>(levels.size())) {
    log::Warning("index is greator then array limit");
    return;
  }
  currentLevel = levels[static_cast<std::size_t>(index)];
}

void LevelData::IncrementLevel() {
  // The size is cast before 1 is subtracted, so an empty list gives -1 and not a huge unsigned
  // number. With five levels, index 4 stops here.
  if (!currentLevel || currentLevel->index >= static_cast<int>(levels.size()) - 1) return;
  SetCurrentLevel(currentLevel->index + 1);
  RefreshView();
}

void LevelData::DecrementLevel() {
  if (!currentLevel || currentLevel->index <= 0) return;
  SetCurrentLevel(currentLevel->index - 1);
  RefreshView();
}

void LevelData::RefreshView() {
  // Looked up again when the Ref is empty, since Awake may have found no selector.
  if (!ls) ls = Ref<LevelSelector>(engine().FindObjectOfType<LevelSelector>());
  if (ls) ls->UpdateView();
}

void LevelData::PlayeLevel() {
  if (!currentLevel || currentLevel->status == Status::Locked) return;
  StartLoad(engine().scenes().LoadSceneAsync(currentLevel->sceneIdx));
}

void LevelData::PlayLevel(const std::string& levelname) { StartLoad(engine().scenes().LoadSceneAsync(levelname)); }

void LevelData::LoadMission() { PlayLevel("Level1"); }

void LevelData::StartLoad(std::shared_ptr<SceneLoad> load) {
  if (!load) return;  // not in the build list: the scene manager has said why
  if (LoadingMenu) LoadingMenu->SetActive(true);
  async = std::move(load);
  async->allowSceneActivation = false;
  StartRoutine("LoadRoutine", LoadRoutine());
}

Routine LevelData::LoadRoutine() {
  while (async && async->progress() < 0.9f) {
    // Loading counts as finished at 0.9, so 0.1 is added to let the bar end near full: 0.5 is
    // drawn as 0.6.
    if (loadingbar) loadingbar->set_fillAmount(async->progress() + 0.1f);
    co_await NextFrame{};
  }
  if (loadingbarBG) loadingbarBG->SetActive(false);
  if (loadingbar) loadingbar->gameObject().SetActive(false);
  if (touchText) touchText->gameObject().SetActive(true);
}

void LevelData::Update() {
  // Presses before 0.9 are ignored, and once activation is allowed there is nothing left to do.
  if (!async || async->isDone() || async->allowSceneActivation || async->progress() < 0.9f) return;
  const input::Input* input = input::InputSystem::Of(engine());
  if (input && input->PrimaryPointer().pressed) async->allowSceneActivation = true;
}

void LevelSelector::UpdateView() {
  const LevelData* data = LevelData::instance();
  const std::shared_ptr<Level> level = data ? data->GetCurrentLevel() : nullptr;
  if (!level) return;
  if (titleText) titleText->text = level->levelname;
  // Only Locked shows the padlock; a Cleared level stays playable.
  if (playLockButton) playLockButton->sprite = level->status == Status::Locked ? _lock : _play;
}

SR_COMPONENT(LevelData, Component) {
  type.Field("loadingbarBG", &LevelData::loadingbarBG);
  type.Field("touchText", &LevelData::touchText);
  type.Field("LoadingMenu", &LevelData::LoadingMenu);
  type.Field("loadingbar", &LevelData::loadingbar);
  // SetCurrentLevel is overloaded, so the casts pick one version for each operation name.
  type.Operation("SetCurrentLevel", static_cast<void (LevelData::*)(int)>(&LevelData::SetCurrentLevel));
  type.Operation("SetCurrentLevelByName", static_cast<void (LevelData::*)(const std::string&)>(&LevelData::SetCurrentLevel));
  type.Operation("IncrementLevel", &LevelData::IncrementLevel);
  type.Operation("DecrementLevel", &LevelData::DecrementLevel);
  type.Operation("PlayeLevel", &LevelData::PlayeLevel);
  type.Operation("PlayLevel", &LevelData::PlayLevel);
  type.Operation("LoadMission", &LevelData::LoadMission);
}

SR_COMPONENT(LevelSelector, Component) {
  type.Field("screenshotImage", &LevelSelector::screenshotImage);
  type.Field("titleText", &LevelSelector::titleText);
  type.Field("playLockButton", &LevelSelector::playLockButton);
  type.Field("_play", &LevelSelector::_play);
  type.Field("_lock", &LevelSelector::_lock);
  type.Operation("UpdateView", &LevelSelector::UpdateView);
}

}  // namespace sr
