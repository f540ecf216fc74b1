#pragma once
// GameManager: the one object that outlives scene changes and carries the player's game from
// the main menu through every level and back: the designer assets, money, headshot and kill
// totals, owned and equipped weapons, the current level, the mission items held, the enemies in
// play, the recovery of the time scale after a headshot, and saving and loading.
//
// It sits on an object of the main-menu scene. The first one created becomes Instance() and
// survives every later scene load; a copy created by a later load of the menu removes itself
// (its object stays) and leaves the first one, with all its state, in charge.
//
// It reaches the parts of the game built on top of it through interfaces of this folder, which
// those parts implement: LevelTally (the level manager), SoundCues (the sound manager),
// EnemyAgent and EnemyHealth (an enemy's controller and health), MessageLine (the HUD message
// line), InteractionPrompt (the HUD's prompt) and QualityChoice (the main menu). A missing one
// makes the call that needs it do nothing. The local player's values come from the player
// framework's event hub.
//
// Main thread only; Save and Load are synchronous.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/asset_references.h"
#include "core/enemy_agent.h"
#include "core/global_game_setting.h"
#include "core/global_variables.h"
#include "core/interaction_prompt.h"
#include "core/item.h"
#include "core/level_data_asset.h"
#include "core/message_line.h"
#include "core/quality_choice.h"
#include "core/save_store.h"
#include "core/weapons_inventory.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace sr {

class GameManager final : public Component {
 public:
  // The live manager, or null before the first one is created.
  static GameManager* Instance() { return instance_.get(); }

  // Raised by HeadshotTaken; the HUD overlay and the radio voice lines listen.
  static inline Event<> OnHeadshot;
  // Raised after money is earned during a level (kill bonus, gold bar, ad reward).
  static inline Event<> UpdateScoreUI;
  // Raised when the level-clear screen has been shown.
  static inline Event<> OnLevelClear;

  // ---- Fields, in declared order ---------------------------------------------------------------

  std::shared_ptr<GlobalGameSetting> gss;         // the options (designer-set)
  std::shared_ptr<GlobalVariables> gvars;         // global mission values (designer-set)
  std::shared_ptr<LevelDataAsset> levelDataAsset; // the level lists (designer-set)
  std::shared_ptr<AssetReferences> refs;          // loaded by name "References" on creation
  std::int32_t score = 0;      // the player's money; saved
  std::int32_t headshots = 0;  // headshots over the whole game; saved
  std::int32_t killCount = 0;  // enemies killed since the current level started; saved
  // Seconds of real time the time scale needs to climb from 0 back to 1 after a headshot.
  float slowdownTime = 1.5f;
  bool cheatModeActivated = false;       // in it, Save and Load do nothing
  std::vector<Ref<EnemyAgent>> enemies;  // enemies in play: engaged and not yet dead
  Ref<QualityChoice> menuHandler;        // the main menu's quality control (designer-set)
  bool slowMotion = false;  // the HUD's slow-motion power runs; the recovery waits for it
  std::shared_ptr<Weapon> currentEquipedWeapon;  // equipped main weapon
  std::shared_ptr<Weapon> currentSideWeapon;     // equipped side weapon
  std::shared_ptr<Level> currentLevel;           // the level being played or chosen next
  std::vector<std::int32_t> mainWeaponIds;  // owned main weapons, each at most once; saved
  std::vector<std::int32_t> sideWeaponIds;  // owned side weapons, each at most once; saved
  std::int32_t curWeaponId = 0;      // id of the equipped main weapon as saved
  std::int32_t curSideWeaponId = 0;  // id of the equipped side weapon as saved
  std::vector<std::shared_ptr<Item>> runtimeInv;  // mission items held in this level
  Ref<MessageLine> messageText;      // this level's HUD message line (set at level start)
  Ref<InteractionPrompt> inGameMenu; // this level's HUD prompt (set at level start)
  // Chance, 0 to 1, that a killed enemy drops what GetPickable chose. The killing hit sets it;
  // GetPickable raises it to 0.8 for ammunition and health drops.
  float dropRate = 0;
  bool firstTime = false;    // no campaign started yet; saved
  bool tutFinished = false;  // the tutorial has been finished; saved
  bool freezeInput = false;  // set at a level clear; the touch look input ignores input while set
  std::shared_ptr<WeaponsInventory> mainWeapons;  // main-weapon catalogue (designer-set)
  std::shared_ptr<WeaponsInventory> sideWeapons;  // side-weapon catalogue (designer-set)

  // ---- Persistence -------------------------------------------------------------------------------

  // Writes the save file (the persistent data folder + "/Stormreach.save") from this manager,
  // the options and the campaign list, then logs "Game Saved". Does nothing in cheat mode.
  // A write error is logged and answered with false; the old file then stays.
  bool Save();
  // Reads the save file into this manager, the options and the campaign list and logs "Game
  // Loaded"; with no file, logs "File not exist" and applies the first-run defaults. Does
  // nothing in cheat mode. A file that cannot be read as a save changes nothing at all and is
  // answered with false, the reason in loadError(); the next Save moves that file aside first.
  bool Load();
  // Deletes the save file; no error when there is none. Answers false (logged) when it exists
  // and cannot be removed.
  bool DeletSave();
  // Why the last Load answered false; empty after a Load that worked.
  const std::string& loadError() const { return loadError_; }

  // ---- Score and headshots -----------------------------------------------------------------------

  // Books a headshot worth 2·h (truncated toward zero) here and in the level's tally, raises
  // OnHeadshot, plays the headshot sound and drops the time scale to 0.01 for this frame.
  void HeadshotTaken(float h);
  // Adds `amount`, truncated toward zero, to score.
  void AddScore(double amount);
  // The level's headshots as a percentage of its kills (not finite with no kills); 0 outside a
  // level.
  float Accuracy() const;

  // ---- Enemies in play ---------------------------------------------------------------------------

  // Starts the tension music when the list is empty (even if the enemy is then refused), then
  // appends the enemy unless it is null, dead or already listed.
  void AddEnemy(EnemyAgent* controller);
  // Removes the enemy if listed; when the list is then empty, asks for the music to fade back to
  // the menu track (on every such call, listed or not).
  void RemoveEnemy(EnemyAgent* controller);
  // Drops entries whose enemy no longer exists, keeping the order of the others.
  void UpdateEnemiesList();
  // Whether any enemy controller in the loaded scenes has its AI active.
  bool EnemyAlived() const;
  // What a killed enemy may drop, by the local player's values: ammunition when the player has
  // 149 spare rounds or fewer for the current weapon, health when below a fifth of the maximum
  // (both with dropRate 0.8), else currency or a gold bar with equal chance (dropRate unchanged;
  // also when there is no local player).
  std::shared_ptr<Template> GetPickable();

  // ---- Lookups and ownership ---------------------------------------------------------------------

  // The first level named exactly `name` in levels, then tLevels, then sLevels; null if none.
  std::shared_ptr<Level> GetLevel(const std::string& name) const;
  // The entry after currentLevel in its own list; null for the last entry or an unknown name.
  std::shared_ptr<Level> GetNextLevel() const;
  // The first weapon of `data` with that id; null if none (or no catalogue).
  std::shared_ptr<Weapon> GetWeapon(std::int32_t id, const std::shared_ptr<WeaponsInventory>& data) const;
  bool IsWeaponPurchased(std::int32_t id, bool side) const;
  void AddMainWeapon(std::int32_t id);  // records an owned main weapon, once
  void AddSideWeapon(std::int32_t id);  // records an owned side weapon, once
  bool ItemContains(std::int32_t id) const;         // a held item has that id
  bool ItemContains(const std::string& name) const; // a held item's label is exactly `name`

  // ---- HUD forwarding ----------------------------------------------------------------------------

  // Shows `message` on the HUD message line for 2 seconds; `time` is not used.
  void ShowMessage(const std::string& message, float time);
  void TurnOnInteract(const std::string& interactText, const std::string& icon);
  void TurnOffInteract();

  // ---- Scenes and options ------------------------------------------------------------------------

  void RestartScene();    // loads the active scene again, by build index, at the end of this frame
  void BackToMainMenu();  // loads "MainMenu" at the end of this frame
  // Makes the main menu's selected quality the platform quality level and stores it in
  // gss->QualitSettingIdx.
  void QualitySet();

  // ---- Engine hooks ------------------------------------------------------------------------------

  void Awake() override;
  void Update() override;  // the time-scale recovery
  void OnApplicationFocus(bool focused) override;  // losing the focus saves
  void OnApplicationQuit() override;               // so does quitting (a closed window)

 private:
  SaveStore& Store();

  static inline Ref<GameManager> instance_;
  std::optional<SaveStore> store_;
  std::string loadError_;
};

}  // namespace sr
