#pragma once
// What the campaign bot reads off the game, as a player reads the screen: which scene is up,
// which controls are showing (found by their labels), where they are on the screen, where the
// player stands and looks, the objectives the level shows and the tallies of a clear screen.
// Reading only: nothing here changes the game.

#include "app/bot_hands.h"
#include "app/bot_pilot.h"

#include "platform/engine/object.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {
class Engine;
class GameObject;
class HealthScript;
class LevelManager;
class Scene;
namespace fps {
class PlayerEventHub;
}
}  // namespace sr

namespace sr::app {

// An enemy the bot can see: alive, within range and not hidden behind the scenery.
struct EnemySighting {
  glm::vec3 head{0.0f};   ///< The middle of its head box, world units.
  glm::vec3 chest{0.0f};  ///< The middle of its chest box.
  bool headClear = false; ///< A straight line from the eye reaches the head.
  float distance = 0.0f;  ///< From the eye to the chest, world units.
  bool awake = false;     ///< It is after the player.
};

struct BotRecord {
  float time = 0.0f;  ///< Seconds the clear took.
  int kills = 0;
  int headshots = 0;
  int money = 0;
};

class BotEyes {
 public:
  explicit BotEyes(Engine& engine) : engine_(engine) {}

  const std::string& scene() const;
  float gameTime() const;

  // The centre of an active, interactable button whose label reads `label` (case and spacing
  // ignored), on screen; none when no such control shows.
  std::optional<glm::vec2> Control(std::string_view label) const;
  // True when an active button labelled `label` shows, interactable or not.
  bool Shows(std::string_view label) const;
  // The level-select grid's button of the level named `level`: its centre and whether it takes
  // a tap (a locked level's does not); none when the grid does not show it.
  struct GridButton {
    glm::vec2 centre{0.0f};
    bool interactable = false;
  };
  std::optional<GridButton> LevelButton(std::string_view level) const;
  // The label of the main menu's tab that shows the list holding `level`; empty when the game
  // has no such level.
  std::string ListTab(const std::string& level) const;

  // The player of the running level, when there is one and it is alive and free to move.
  fps::PlayerEventHub* Player() const;
  PilotView View() const;
  // Where the player's eye is (the camera), world units.
  glm::vec3 Eye() const;
  // Rounds in the weapon and spare, and health as a fraction of the maximum.
  int Ammo() const;
  int SpareAmmo() const;
  float Health() const;
  // Enemies in sight within `range` world units of the eye, nearest first.
  std::vector<EnemySighting> EnemiesInSight(float range) const;
  // True when the middle of the view rests on a live enemy within `range` world units: what
  // the player sees as the crosshair over it.
  bool EnemyUnderCrosshair(float range) const;
  // True while the crosshair shows it follows an enemy (tinted).
  bool CrosshairFollowing() const;

  // The running level's manager, or null outside a level.
  LevelManager* Level() const;
  // True once the running level's clear screen shows.
  bool ClearScreen() const;
  // True while a game-over screen shows.
  bool GameOverScreen() const;
  // True while the level's pause menu shows (the player paused, or the window lost the focus).
  bool PauseMenu() const;
  // The objectives the level shows the player, in order: where its targets are.
  std::vector<glm::vec3> Objectives() const;
  // The results the clear screen shows and the game keeps for `level`, once it has been cleared.
  std::optional<BotRecord> Record(const std::string& level) const;
  // What a tutorial hint that waits for the player asks: to move or to look; None when no hint
  // waits.
  enum class TutorialAsk { None, Move, Look };
  TutorialAsk TutorialWaiting() const;
  // Whether the player plays by touch (the on-screen controls show).
  bool TouchMode() const;
  // The screen's size in pixels.
  glm::vec2 ScreenSize() const;
  // Where the on-screen controls the hands use show now; a control that does not show is left
  // out (the stick's radius stays 0).
  TouchLayout OnScreenControls() const;

  // The level the game has chosen (the one the next level scene plays).
  std::string ChosenLevel() const;
  // The level after the chosen one in its list, or empty.
  std::string NextLevel() const;

 private:
  Engine& engine_;
  // The enemies of the running scene, looked up again every so often (they come and go).
  mutable std::vector<Ref<HealthScript>> enemies_;
  mutable int enemiesListedAt_ = -1000;
  mutable const Scene* enemiesScene_ = nullptr;
};

}  // namespace sr::app
