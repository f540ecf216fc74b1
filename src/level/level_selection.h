#pragma once
// The level-select grid of the main menu: LevelSelection builds one button per level of its
// list (and a closing card after them); each LevelButtonScript shows its level's number,
// picture, padlock and headshot bar, and a click on an unlocked one makes it the current level
// and opens the weapon shop.

#include <memory>
#include <vector>

#include "core/game_enums.h"
#include "core/level.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/template.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/text.h"

namespace sr {

class LevelButtonScript;

class LevelSelection final : public Component {
 public:
  // ---- Designer fields, in declared order ----
  LevelsType type = LevelsType::Levels;          ///< Which level list the grid shows.
  std::shared_ptr<Template> levelSelectButton;   ///< One level button (with a LevelButtonScript).
  Ref<GameObject> loadingMenu;                   ///< Designer reference; not used.
  Ref<Transform> parent;                         ///< Where the buttons go.
  std::shared_ptr<Template> bossCard;            ///< Placed after the last level button.
  std::vector<Ref<LevelButtonScript>> buttonScripts;  ///< The created buttons, in level order.

  // Builds the grid: a button per level of the chosen list, then the card.
  void InitLevelButtons();
  const std::vector<std::shared_ptr<Level>>& shownLevels() const { return levels; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Level>> levels;
};

class LevelButtonScript final : public Component, public ui::PointerClickHandler {
 public:
  // ---- Designer fields, in declared order ----
  Ref<GameObject> loadingMenu;  ///< Designer reference; not used.
  Ref<GameObject> LevelSelect;  ///< Designer reference; not used.
  std::shared_ptr<sr::Level> level;  ///< The level the button starts.
  Ref<ui::Image> lockIcon;      ///< Optional padlock, shown while the level is Locked.
  Ref<ui::Text> levelText;      ///< "Level 3".
  Ref<ui::Image> skullbar;      ///< Filled to the record's headshots per kill once Cleared.
  Ref<ui::Image> levelIcon;     ///< The level's picture.

  // The fill of the skull bar for a level: the record's headshots over its kills once the level
  // is Cleared, else 0. A record without kills (or none at all) gives an empty bar.
  static float SkullFill(const sr::Level& level);

  void OnPointerClick(const ui::PointerEvent& event) override;
  void Start() override;

 private:
  Ref<ui::CanvasGroup> cgroup;  // looked up, not changed
};

}  // namespace sr
