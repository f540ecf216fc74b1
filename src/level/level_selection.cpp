/*
 * Builds the grid of level buttons and reacts to clicks on them. InitLevelButtons takes the list
 * that matches the grid's type, creates a button from the template for each level and hands it
 * that Level. Every button then asks the game manager for the level's status to set its padlock,
 * and a click on an unlocked one makes the level current and opens the weapon shop. A banner is
 * requested while the grid is enabled and hidden when it is disabled.
 */
#include "level/level_selection.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "level/ad_requests.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"

namespace sr {

// ---- The grid ----------------------------------------------------------------------------------

void LevelSelection::Start() { InitLevelButtons(); }

void LevelSelection::OnEnable() {
  if (AdRequests* ads = AdRequests::Instance()) ads->RequestBanner(BannerPosition::TopRight);
}

void LevelSelection::OnDisable() {
  if (AdRequests* ads = AdRequests::Instance()) ads->HideBanner();
}

void LevelSelection::InitLevelButtons() {
  const GameManager* gm = GameManager::Instance();
  levels.clear();
  if (gm && gm->levelDataAsset) {
    const LevelDataAsset& data = *gm->levelDataAsset;
    switch (type) {
      case LevelsType::Levels: levels = data.levels; break;
      case LevelsType::TargetLevels: levels.assign(data.tLevels.begin(), data.tLevels.end()); break;
      case LevelsType::SurvivalLevels: levels.assign(data.sLevels.begin(), data.sLevels.end()); break;
    }
  } else {
    log::Error("LevelSelection: no game manager with level lists; the grid stays empty");
  }
  if (!levelSelectButton) {
    log::Error("LevelSelection: no level button template (levelSelectButton) is set");
    return;
  }

  // Without a designer parent the buttons go under this object itself.
  Transform* into = parent ? parent.get() : &transform();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::shared_ptr<Level>& level = levels[i];
    // A hole in the list gets no button but keeps its number: with index 1 empty, the grid shows
    // "Level 1" and then "Level 3".
    if (!level) continue;
    // Each list numbers its own levels, so the screens that show "Level n" agree with the grid.
    level->index = static_cast<std::int32_t>(i);
    GameObject* button = engine().Instantiate(*levelSelectButton, into);
    LevelButtonScript* script = button ? button->GetComponent<LevelButtonScript>() : nullptr;
    if (!script) {
      log::Error("LevelSelection: the level button template has no LevelButtonScript");
      continue;
    }
    button->set_name(fmt::format("Level{}", i + 1));
    buttonScripts.emplace_back(script);
    // LevelButtonScript::Start reads level, so it has to be set before that runs; a button without
    // one shows as locked.
    script->level = level;
    if (script->levelText) script->levelText->text = fmt::format("Level {}", i + 1);
    if (script->levelIcon) script->levelIcon->sprite = level->levelIcon;
    if (script->skullbar) script->skullbar->set_fillAmount(LevelButtonScript::SkullFill(*level));
  }
  // Created after the loop, so the card follows the level buttons under the same parent.
  if (bossCard) engine().Instantiate(*bossCard, into);
}

// ---- One button --------------------------------------------------------------------------------

float LevelButtonScript::SkullFill(const sr::Level& level) {
  // The killCount test also prevents a division by zero. A cleared level with 6 headshots in 8
  // kills fills 0.75 of the bar.
  if (level.status != Status::Cleared || !level.levelReward || level.levelReward->killCount <= 0) return 0;
  return static_cast<float>(level.levelReward->headshots) / static_cast<float>(level.levelReward->killCount);
}

void LevelButtonScript::Start() {
  cgroup = Ref<ui::CanvasGroup>(GetComponent<ui::CanvasGroup>());
  const GameManager* gm = GameManager::Instance();
  // The status comes from the game manager's entry of that name, not from the button's own Level.
  // A level it does not know counts as locked.
  const std::shared_ptr<sr::Level> known = gm && level ? gm->GetLevel(level->levelname) : nullptr;
  const bool locked = !known || known->status == Status::Locked;
  if (lockIcon) lockIcon->gameObject().SetActive(locked);
  if (auto* button = GetComponent<ui::Button>()) button->interactable = !locked;
}

void LevelButtonScript::OnPointerClick(const ui::PointerEvent& /*event*/) {
  GameManager* gm = GameManager::Instance();
  if (!gm || !level) return;
  std::shared_ptr<sr::Level> known = gm->GetLevel(level->levelname);
  // Checked again at the click, because Start only took a snapshot of the status and set the
  // separate Button component, which does not guard this handler.
  if (!known || known->status == Status::Locked) return;
  // Set before the scene change, since LevelManager chooses its group from currentLevel when the
  // level scene starts.
  gm->currentLevel = level;
  engine().scenes().LoadScene("WeaponSelect");
}

SR_COMPONENT(LevelSelection, Component) {
  type.Field("levelsType", &LevelSelection::type);  // "type" names the component in data
  type.Field("levelSelectButton", &LevelSelection::levelSelectButton);
  type.Field("loadingMenu", &LevelSelection::loadingMenu);
  type.Field("parent", &LevelSelection::parent);
  type.Field("bossCard", &LevelSelection::bossCard);
  type.Field("buttonScripts", &LevelSelection::buttonScripts);
  type.Operation("InitLevelButtons", &LevelSelection::InitLevelButtons);
}

SR_COMPONENT(LevelButtonScript, Component) {
  type.Field("loadingMenu", &LevelButtonScript::loadingMenu);
  type.Field("LevelSelect", &LevelButtonScript::LevelSelect);
  type.Field("level", &LevelButtonScript::level);
  type.Field("lockIcon", &LevelButtonScript::lockIcon);
  type.Field("levelText", &LevelButtonScript::levelText);
  type.Field("skullbar", &LevelButtonScript::skullbar);
  type.Field("levelIcon", &LevelButtonScript::levelIcon);
}

}  // namespace sr
