#pragma once
// The one-level-at-a-time selector of the main menu: LevelData keeps the campaign list and the
// selected level, steps through it and loads the selected level's scene behind its loading
// screen; the loaded level waits for a touch (or a click) before it starts. LevelSelector shows
// the selected level's name and a play or padlock picture.
//
// These loads do not change the game manager's current level.

#include <memory>
#include <string>
#include <vector>

#include "core/level.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sr {

class LevelSelector;

class LevelData final : public Component {
 public:
  // The first selector created, while it exists.
  static LevelData* instance() { return instance_.get(); }

  // ---- Designer fields, in declared order ----
  Ref<GameObject> loadingbarBG;  ///< Background of the bar; hidden once the level is ready.
  Ref<ui::Text> touchText;       ///< The touch prompt, shown once the level is ready.
  Ref<GameObject> LoadingMenu;   ///< The loading screen.
  Ref<ui::Image> loadingbar;     ///< The bar, filled with the progress.

  std::shared_ptr<Level> GetLevelByName(const std::string& name) const;  ///< Null, with an error, if none.
  std::shared_ptr<Level> GetCurrentLevel() const { return currentLevel; }
  void SetCurrentLevel(const std::string& name);
  void SetCurrentLevel(int index);
  void IncrementLevel();
  void DecrementLevel();
  void PlayeLevel();                         ///< The selected level, unless it is Locked.
  void PlayLevel(const std::string& levelname);  ///< The scene of that name.
  void LoadMission();                        ///< The scene "Level1".

  const std::vector<std::shared_ptr<Level>>& list() const { return levels; }
  const SceneLoad* load() const { return async.get(); }

  void Awake() override;
  void Update() override;

 private:
  void StartLoad(std::shared_ptr<SceneLoad> load);
  void RefreshView();
  Routine LoadRoutine();

  std::vector<std::shared_ptr<Level>> levels;  // the game manager's campaign list
  std::shared_ptr<Level> currentLevel;
  Ref<LevelSelector> ls;
  std::shared_ptr<SceneLoad> async;
  static inline Ref<LevelData> instance_;
};

class LevelSelector final : public Component {
 public:
  // ---- Designer fields, in declared order ----
  Ref<ui::Image> screenshotImage;  ///< Not written by the game.
  Ref<ui::Text> titleText;         ///< The selected level's name.
  Ref<ui::Image> playLockButton;   ///< Shows _play or _lock.
  std::string _play;               ///< Picture of a playable level (texture name).
  std::string _lock;               ///< Picture of a locked level (texture name).

  void UpdateView();
  void Start() override { UpdateView(); }
};

}  // namespace sr
