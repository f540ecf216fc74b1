#pragma once
// GameInit: the level initialiser, one per level scene. At the start it resets the game
// manager's per-level state, arms the player with both equipped weapons and 500 spare rounds
// each, and listens for the player's death, which brings up the game-over screen. It also
// loads the next scene behind the level's loading screen (PlayeLevel), which the clear screen,
// the game-over screen and the pause menu use.
//
// The instance is replaced by each level scene's initialiser and used only while one runs.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template.h"
#include "platform/ui/image.h"

namespace sr {

class GameInit final : public Component {
 public:
  static GameInit* instance() { return instance_.get(); }

  // Spare rounds given for each equipped weapon at the start.
  static constexpr int kSpareRounds = 500;
  // Steps of the loading bar: 0.1 of progress every 0.1 s of game time, nine of them.
  static constexpr float kLoadStep = 0.1f;
  static constexpr float kLoadHold = 0.9f;

  // ---- Designer fields, in declared order ----
  std::vector<Ref<GameObject>> levelUIs;  ///< HUD parts hidden when a load starts.
  Ref<GameObject> loadingUI;              ///< Optional: the loading screen shown then.
  Ref<GameObject> loadingbarBG;           ///< Layout only; not switched here.
  Ref<GameObject> touchText;              ///< Layout only; not switched here.
  Ref<ui::Image> loadingbar;              ///< Optional: the bar filled with the progress.
  std::shared_ptr<Template> endgameUITemplate;  ///< The game-over screen, created at death.

  // Loads the named scene behind the loading screen. "MainMenu" becomes active no sooner than
  // 0.9 s of game time after the start; any other scene as soon as it is loaded.
  void PlayeLevel(const std::string& level);
  // Loads the named scene at the end of this frame, without a loading screen.
  void LoadLevel(const std::string& name);
  // Back to the main menu: menu music, save, pause off, then the loading screen.
  void Quit();
  // The running level again, behind the loading screen.
  void RestartLevel();

  // The running load, or null.
  const SceneLoad* load() const { return async.get(); }

  void Start() override;
  void OnDisable() override;

 private:
  void OnPlayerDeath();
  void ArmPlayer();
  Routine LoadRoutine(std::string level);

  std::shared_ptr<SceneLoad> async;
  float prog = 0;
  Subscription deathSubscription_;
  static inline Ref<GameInit> instance_;
};

// Loads `scene` through the running level's loader (with its loading screen), or at the end of
// this frame when no level initialiser runs.
void PlayeLevelThroughLoader(Engine& engine, const std::string& scene);

}  // namespace sr
