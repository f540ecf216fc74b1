#pragma once
// LevelManager: one per level scene. At the start it switches on the level group of the game
// manager's current level, places and heals the player, reports the start and hands the
// group's targets to the objective arrow. During the level it keeps the level's tallies
// (money, headshots and kills, inherited from LevelTally; time) and acts on paid-out rewarded
// ads. ClearLevel ends the level; Respawn brings a dead player back where they died.
//
// The instance is set when the manager is created and is never cleared: it names the manager
// of the level scene now running and reads as none once that scene is gone.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/level_tally.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/template.h"

namespace sr {

class LevelGroup;
namespace fps {
class PlayerEventHub;
}

class LevelManager final : public LevelTally {
 public:
  static LevelManager* Instance() { return dynamic_cast<LevelManager*>(LevelTally::Instance()); }

  // ---- Designer fields, in declared order (score, headshots, enemyKilled come from LevelTally) ----
  std::vector<Ref<LevelGroup>> levelGroups;  ///< All groups of the scene.
  std::shared_ptr<Template> levelClearUI;    ///< The level-clear screen, created hidden at start.
  bool reward = false;  ///< A money-reward ad has paid out; consumed by the next frame.
  bool revive = false;  ///< A revive ad has paid out; consumed by the next frame.
  float time = 0;       ///< Seconds of real time since the level started.
  bool cleared = false; ///< Set by a level's final interaction: stops the time and the ad handling.
  glm::vec3 deathPos{0.0f};  ///< Where the player last died (world units); not designer data.
  glm::vec3 deathRot{0.0f};  ///< The player's rotation then, Euler degrees in [0, 360); not designer data.
  LayerMask mask;            ///< Layers the revive blast hits.

  // The clear screen created from levelClearUI at start (hidden until the level is cleared).
  GameObject* LevelClearUi() const { return levelClearUi_.get(); }
  LevelGroup* currentLevelGroup() const { return currentLevelGroup_.get(); }

  // The clear sequence: input off, the clear reported, the next level unlocked, the HUD faded
  // out over 20 frames and then the clear screen shown; an interstitial 1.5 s of game time
  // later. `delay` is not used. A second call repeats every step.
  void ClearLevel(float delay);
  // Pays the level's money a second time, saves and moves on to the next level.
  void CompleteReward();
  // The next level through the weapon shop, or the closing scene after the last level of a
  // list. `weaponSelect` is not used.
  void PlayNextLevel(bool weaponSelect);
  // Revives the player where they died, with a blast on the layers of `mask`.
  void Respawn();
  void Respawn(LayerMask blastMask);
  // The interstitial asked for 1.5 s of game time after the clear, when there is an ad manager.
  void ShowAdDelayed();

  void Awake() override;
  void Start() override;
  void Update() override;

  // Half sizes of the revive blast's box around the place of death, world units.
  static constexpr glm::vec3 kBlastHalfExtents{5.0f, 5.0f, 5.0f};
  // Damage the blast sends each collider it finds.
  static constexpr int kBlastDamage = 100;

 private:
  void ChooseGroup();
  void PlacePlayer(fps::PlayerEventHub& player);
  void SetPlayerHealth(fps::PlayerEventHub& player);
  void HookDeath(fps::PlayerEventHub& player);
  Routine FadeControllerUI();

  Ref<LevelGroup> currentLevelGroup_;
  Ref<GameObject> levelClearUi_;
};

}  // namespace sr
