/*
 * Holds the state that outlives a scene (score, owned weapons, level progress, options) and moves
 * it to and from the save file. Awake claims the single instance and connects the player framework
 * to it; a second copy destroys itself and takes no part in the clock or the save on lost focus.
 * Level rewards are shared with the saved graph, not copied. The list of enemies in play drives
 * the tension music, started by AddEnemy and stopped by RemoveEnemy. HeadshotTaken nearly stops
 * time, and Update brings it back to full speed.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/enemy_health.h"
#include "core/framework_connection.h"
#include "core/level_tally.h"
#include "core/sound_cues.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/time_utility.h"

namespace sr {
namespace {

constexpr float kHeadshotTimeScale = 0.01f;
constexpr float kSureDropRate = 0.8f;
constexpr int kLowSpareAmmo = 149;  // rounds; at or below this an ammunition drop is chosen

// Truncates toward zero into the int32 range (NaN counts as 0), so that no amount, however
// absurd, is undefined behaviour.
std::int64_t Truncate(double amount) {
  // clamp would let NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(amount)) return 0;
  // Lies inside the int64 range of about 9.2e18, so the cast is defined; AddClamped narrows to
  // int32 later. 2.7 becomes 2 and -2.7 becomes -2.
  constexpr double kLimit = 4.0e18;
  return static_cast<std::int64_t>(std::trunc(std::clamp(amount, -kLimit, kLimit)));
}

// Money and counters saturate rather than wrap.
void AddClamped(std::int32_t& total, std::int64_t amount) {
  // The amount is clamped first so that the 64-bit sum cannot overflow. A total of 2147483000 plus
  // 1000 makes 2147484000, which is stored as 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(total) + std::clamp<std::int64_t>(amount, INT32_MIN, INT32_MAX);
  total = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Skips null entries and returns the first match as a pointer to the base type that shares
// ownership with the list.
template <class T>
std::shared_ptr<Level> FindByName(const std::vector<std::shared_ptr<T>>& list, const std::string& name) {
  for (const auto& level : list) {
    if (level && level->levelname == name) return level;
  }
  return nullptr;
}

template <class T>
std::shared_ptr<Level> FindAfter(const std::vector<std::shared_ptr<T>>& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // With levels A, B and C, the one after A is B, and C has none. A null entry right after the
    // match is returned as null, not stepped over.
    if (list[i] && list[i]->levelname == name) return i + 1 < list.size() ? list[i + 1] : nullptr;
  }
  return nullptr;
}

}  // namespace

// ---- Persistence ---------------------------------------------------------------------------------

SaveStore& GameManager::Store() {
  // The folder can change under a running game (the command line's --data-dir, a test).
  const std::string folder = Application::Global().persistentDataPath().string();
  // The store is kept between calls, so what it knows of its file lasts from a load to a later
  // save; a changed folder replaces it.
  if (!store_ || store_->folder() != folder) store_.emplace(folder);
  return *store_;
}

bool GameManager::Save() {
  // Reports success without touching the file, so callers carry on while nothing earned in cheat
  // mode is written.
  if (cheatModeActivated) return true;

  GameData data;
  // Created even without level data, because Load restores the owned weapons only when this list
  // is present.
  auto& progress = data.slevels.emplace();
  if (levelDataAsset) {
    progress.reserve(levelDataAsset->levels.size());
    // Only the main list is saved. A null level still gets an entry, since Load matches entries to
    // levels by position.
    for (const auto& level : levelDataAsset->levels) {
      auto entry = std::make_shared<sLevels>();
      entry->status = level ? level->status : Status::Locked;
      // The null must be assigned, as a new sLevels starts with a zero reward of its own.
      entry->reward = level ? level->levelReward : nullptr;  // the level's own record, not a copy
      progress.push_back(std::move(entry));
    }
  }
  data.mainWeaponIds = mainWeaponIds;
  data.sideWeaponIds = sideWeaponIds;
  data.score = score;
  data.headshots = headshots;
  data.killcount = killCount;
  // Without gss the options are saved as GameData's false and zero defaults. The two volumes have
  // no field in the save.
  if (gss) {
    data.aimAssist = gss->aimassist;
    data.autoFire = gss->autofire;
    data.resolutionIdx = gss->resolutionSettingIdx;
    data.qualityIdx = gss->QualitSettingIdx;
    data.dynamicLighting = gss->dynamicLighting;
    data.sensitivity = gss->sensitivity;
  }
  data.curWeaponId = curWeaponId;
  data.curSideWeaponId = curSideWeaponId;
  data.tutFinished = tutFinished;
  data.firstTime = firstTime;

  try {
    // Store() stands inside the try as well, so an exception from opening the folder also ends as
    // a logged false.
    if (!Store().Save(data)) return false;  // a save this run has not loaded is kept (logged)
  } catch (const std::exception& error) {
    log::Error("Game not saved: {}", error.what());
    return false;
  }
  log::Info("Game Saved");
  return true;
}

bool GameManager::Load() {
  if (cheatModeActivated) return true;

  SaveStore::LoadResult result = Store().Load();
  // Returns before any state changes, so the game goes on with what it has, and loadError_ keeps
  // the reason until a later load succeeds or finds no file.
  if (result.status == SaveStore::LoadStatus::Unreadable) {
    loadError_ = std::move(result.error);
    log::Error("Save file not loaded: {}", loadError_);
    return false;
  }
  loadError_.clear();
  if (result.status == SaveStore::LoadStatus::Missing) {
    log::Info("File not exist");
    // Only the first-run flags and these options are set; score, owned weapons and level progress
    // keep their present values.
    firstTime = true;
    tutFinished = false;
    if (gss) {
      gss->autofire = true;
      gss->aimassist = false;
      Application::Global().SetQualityLevel(gss->QualitSettingIdx);
    }
    return true;
  }

  const GameData& data = result.data;
  if (gss) {
    gss->autofire = data.autoFire;
    gss->aimassist = data.aimAssist;
    gss->resolutionSettingIdx = data.resolutionIdx;
    gss->QualitSettingIdx = data.qualityIdx;
    // Quality takes effect at once, while the other options are just stored in gss here.
    Application::Global().SetQualityLevel(gss->QualitSettingIdx);
    gss->dynamicLighting = data.dynamicLighting;
    gss->sensitivity = data.sensitivity;
  }
  score = data.score;
  killCount = data.killcount;
  curWeaponId = data.curWeaponId;
  curSideWeaponId = data.curSideWeaponId;
  headshots = data.headshots;
  firstTime = data.firstTime;
  tutFinished = data.tutFinished;

  // Without this list the owned weapon ids are left alone too, not only the levels.
  if (data.slevels) {
    static const std::vector<std::shared_ptr<Level>> kNoLevels;
    const auto& levels = levelDataAsset ? levelDataAsset->levels : kNoLevels;
    const auto& saved = *data.slevels;
    // Matching is by position, so reordering the level list moves saved progress to other levels.
    // With 5 entries and 8 levels the last 3 keep their state; with 10 entries the last 2 are
    // ignored.
    const std::size_t applied = std::min(saved.size(), levels.size());
    for (std::size_t i = 0; i < applied; ++i) {
      // A null entry (never written by the game) records nothing for its level.
      if (!saved[i] || !levels[i]) continue;
      levels[i]->status = saved[i]->status;
      // The level takes over the loaded object, so a pointer to its earlier reward no longer shows
      // its record. A missing reward becomes a zero one, which leaves each level handled here with
      // a reward.
      levels[i]->levelReward = saved[i]->reward ? saved[i]->reward : std::make_shared<LevelReward>();
    }
    if (saved.size() > levels.size()) {
      log::Warning("The save file holds progress for {} levels but the level list has {}; the other {} are ignored",
                   saved.size(), levels.size(), saved.size() - levels.size());
    }
    // An absent id list empties the owned weapons instead of keeping the present ones.
    mainWeaponIds = data.mainWeaponIds.value_or(std::vector<std::int32_t>{});
    sideWeaponIds = data.sideWeaponIds.value_or(std::vector<std::int32_t>{});
  }
  log::Info("Game Loaded");
  return true;
}

bool GameManager::DeletSave() {
  // Removes the file only: the state in memory stays, and cheat mode does not prevent it.
  try {
    Store().Delete();
  } catch (const std::exception& error) {
    log::Error("Save file not deleted: {}", error.what());
    return false;
  }
  return true;
}

// ---- Score and headshots -----------------------------------------------------------------------

void GameManager::HeadshotTaken(float h) {
  AddClamped(headshots, 1);
  // An h of 12.7 gives 25.4 and so 25 points, added to the running score and, when there is one,
  // to the level's tally.
  const std::int64_t value = Truncate(2.0 * static_cast<double>(h));
  AddClamped(score, value);
  if (LevelTally* tally = LevelTally::Instance()) {
    AddClamped(tally->score, value);
    AddClamped(tally->headshots, 1);
  }
  // Raised after the counters change, so listeners read the new totals.
  OnHeadshot.Raise();
  if (SoundCues* sound = SoundCues::Instance()) sound->PlaySFX(refs ? refs->headshot : nullptr);
  // Straight to the clock, below what the time utility allows: the next Update lifts it to the
  // utility's minimum and the recovery climbs from there.
  engine().time().timeScale = kHeadshotTimeScale;
}

// Fractions are dropped before adding, so 0.9 adds nothing. A negative amount lowers the score,
// which may go below zero.
void GameManager::AddScore(double amount) { AddClamped(score, Truncate(amount)); }

float GameManager::Accuracy() const {
  const LevelTally* tally = LevelTally::Instance();
  if (!tally) return 0;
  // This is the share of kills, not of shots fired: 3 headshots in 4 kills give 75. The casts keep
  // the division from being done in integers.
  return static_cast<float>(tally->headshots) / static_cast<float>(tally->enemyKilled) * 100.0f;
}

// ---- Enemies in play -----------------------------------------------------------------------------

void GameManager::AddEnemy(EnemyAgent* controller) {
  // Before the checks: an engagement starts the music even when the enemy is then refused.
  if (enemies.empty()) {
    if (SoundCues* sound = SoundCues::Instance()) sound->PlayTentionMusic();
  }
  if (!controller) return;
  // An enemy without a health component is accepted. Together with the search below, this keeps
  // known dead enemies out and lists each enemy once, so RemoveEnemy needs to erase just one
  // entry.
  if (const auto* health = controller->GetComponent<EnemyHealth>(); health && health->dead) return;
  if (std::find(enemies.begin(), enemies.end(), controller) != enemies.end()) return;
  enemies.emplace_back(controller);
}

void GameManager::RemoveEnemy(EnemyAgent* controller) {
  // A null or unlisted controller removes nothing, but the test for an empty list still runs and
  // can stop the music.
  if (controller) {
    if (auto it = std::find(enemies.begin(), enemies.end(), controller); it != enemies.end()) enemies.erase(it);
  }
  if (enemies.empty()) {
    if (SoundCues* sound = SoundCues::Instance()) sound->StopFadeMusic(true);
  }
}

void GameManager::UpdateEnemiesList() {
  // Drops refs whose enemy no longer exists. The music is not touched even if this empties the
  // list.
  std::erase_if(enemies, [](const Ref<EnemyAgent>& enemy) { return !enemy; });
}

bool GameManager::EnemyAlived() const {
  // Searches the loaded scenes and not `enemies`, so an awake enemy that was never added counts as
  // well.
  for (const EnemyAgent* agent : engine().FindObjectsOfType<EnemyAgent>()) {
    if (agent->aiActive) return true;
  }
  return false;
}

std::shared_ptr<Template> GameManager::GetPickable() {
  if (const fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
    // Ammunition comes before health: a player with 149 spare rounds and hardly any health is
    // still given ammunition.
    if (player->CurrentWeaponSpareAmmo.Get() <= kLowSpareAmmo) {
      dropRate = kSureDropRate;
      return refs ? refs->dropAmmo : nullptr;
    }
    // Strictly below a fifth: with a maximum of 100, 19 health gives a health pickup and 20 goes
    // on to money, which leaves dropRate as it was.
    if (player->Health.Get() < player->MaxHealth.Get() / 5.0f) {
      dropRate = kSureDropRate;
      return refs ? refs->dropHealth : nullptr;
    }
  }
  // Drawn before refs is tested, so the shared random sequence advances either way.
  const bool currency = Random::Global().Range(0, 2) == 0;
  if (!refs) return nullptr;
  return currency ? refs->dropCurrency : refs->dropGoldbar;
}

// ---- Lookups and ownership -----------------------------------------------------------------------

std::shared_ptr<Level> GameManager::GetLevel(const std::string& name) const {
  if (!levelDataAsset) return nullptr;
  if (auto level = FindByName(levelDataAsset->levels, name)) return level;
  if (auto level = FindByName(levelDataAsset->tLevels, name)) return level;
  return FindByName(levelDataAsset->sLevels, name);
}

std::shared_ptr<Level> GameManager::GetNextLevel() const {
  if (!currentLevel || !levelDataAsset) return nullptr;
  const std::string& name = currentLevel->levelname;
  // The level's kind picks the list, so play stays within that kind and ends with its last level;
  // it does not run on into another list.
  switch (currentLevel->type) {
    case LevelsType::Levels: return FindAfter(levelDataAsset->levels, name);
    case LevelsType::TargetLevels: return FindAfter(levelDataAsset->tLevels, name);
    case LevelsType::SurvivalLevels: return FindAfter(levelDataAsset->sLevels, name);
  }
  return nullptr;
}

// The caller names the catalogue because ids are unique only within one. The id is compared with
// each weapon's own and is not an index, so -1 is a valid argument.
std::shared_ptr<Weapon> GameManager::GetWeapon(std::int32_t id, const std::shared_ptr<WeaponsInventory>& data) const {
  if (!data) return nullptr;
  for (const auto& weapon : data->weaponsData) {
    if (weapon && weapon->id == id) return weapon;
  }
  return nullptr;
}

bool GameManager::IsWeaponPurchased(std::int32_t id, bool side) const {
  // The same id can mean a different weapon in each catalogue, so ownership is kept in two lists.
  const auto& owned = side ? sideWeaponIds : mainWeaponIds;
  return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// Granting an owned weapon again changes nothing, so the list holds no repeats from here and keeps
// the order of purchase, which is also the order saved.
void GameManager::AddMainWeapon(std::int32_t id) {
  if (!IsWeaponPurchased(id, false)) mainWeaponIds.push_back(id);
}

void GameManager::AddSideWeapon(std::int32_t id) {
  if (!IsWeaponPurchased(id, true)) sideWeaponIds.push_back(id);
}

bool GameManager::ItemContains(std::int32_t id) const {
  // Empty slots in the inventory are skipped.
  return std::any_of(runtimeInv.begin(), runtimeInv.end(), [id](const auto& item) { return item && item->id == id; });
}

bool GameManager::ItemContains(const std::string& name) const {
  return std::any_of(runtimeInv.begin(), runtimeInv.end(),
                     [&name](const auto& item) { return item && item->label == name; });
}

// ---- HUD forwarding ------------------------------------------------------------------------------

void GameManager::ShowMessage(const std::string& message, float /*time*/) {
  // The caller's time is ignored, and this fixed length is passed on instead.
  constexpr float kMessageSeconds = 2;
  if (messageText) messageText->Message(message, kMessageSeconds);
}

void GameManager::TurnOnInteract(const std::string& interactText, const std::string& icon) {
  if (inGameMenu) inGameMenu->TurnOnInteract(interactText, icon);
}

void GameManager::TurnOffInteract() {
  if (inGameMenu) inGameMenu->TurnOffInteract();
}

// ---- Scenes and options --------------------------------------------------------------------------

void GameManager::RestartScene() { engine().scenes().LoadScene(engine().scenes().activeSceneBuildIndex()); }

// Loaded by name, so the scene must keep this name, whatever its place in the build list.
void GameManager::BackToMainMenu() { engine().scenes().LoadScene("MainMenu"); }

// Applies the menu's choice at once and records it in gss; it reaches the file with the next Save.
void GameManager::QualitySet() {
  if (!menuHandler) return;
  const int quality = menuHandler->SelectedQuality();
  Application::Global().SetQualityLevel(quality);
  if (gss) gss->QualitSettingIdx = quality;
}

// ---- Engine hooks --------------------------------------------------------------------------------

void GameManager::Awake() {
  if (instance_ && instance_.get() != this) {
    engine().Destroy(this);  // the component only; its object stays
  } else {
    // Set before the hooks are connected, since they reach the manager through Instance().
    instance_ = Ref<GameManager>(this);
    engine().DontDestroyOnLoad(gameObject());
    ConnectPlayerFramework(engine());
    // The options as a new game has them hold until a save is loaded (a scene started
    // directly loads none).
    if (gss) Application::Global().SetQualityLevel(gss->QualitSettingIdx);
  }
  // Both branches come here, so a copy awaiting removal also applies these settings and loads
  // refs.
  Application::Global().SetTargetFrameRate(60);
  Application::Global().SetVSyncCount(0);
  refs = engine().resources().Load<AssetReferences>("References");
}

void GameManager::Update() {
  // A copy waiting for its removal at the end of the frame must not step the clock a second time.
  if (Instance() != this) return;
  // The recovery below would otherwise raise the time scale again during a pause.
  if (fps::GlobalPause::IsPaused()) return;
  Time& time = engine().time();
  float scale = time.timeScale;
  // While slowMotion is set the scale is held, not raised.
  if (!slowMotion) {
    // A slowdownTime of 2 recovers 0.5 per second, so a frame of 0.1 s adds 0.05. Unscaled time is
    // used because scaled time would barely advance after a headshot. Zero or less gives an
    // infinite rate, which the clamp turns into full speed in one frame.
    const float perSecond = slowdownTime > 0 ? 1.0f / slowdownTime : std::numeric_limits<float>::infinity();
    scale = std::clamp(scale + perSecond * time.unscaledDeltaTime, 0.0f, 1.0f);
  }
  fps::TimeUtility::SetTimeScale(scale);
}

void GameManager::OnApplicationFocus(bool focused) {
  // Saves when focus is lost, not when it returns. The instance test keeps a copy awaiting removal
  // from writing its own state over the real save.
  if (!focused && Instance() == this) Save();
}

// A phone's game is sent to the background, and so saved, before it is ended; a desktop window
// can be closed while it has the focus.
void GameManager::OnApplicationQuit() { OnApplicationFocus(false); }

SR_COMPONENT(GameManager, Component) {
  // These fields are what data can set; score, owned weapons and the first-run flags are not among
  // them and come from Load or from play.
  type.Field("gss", &GameManager::gss);
  type.Field("gvars", &GameManager::gvars);
  type.Field("levelDataAsset", &GameManager::levelDataAsset);
  type.Field("slowdownTime", &GameManager::slowdownTime);  // seconds of real time
  type.Field("menuHandler", &GameManager::menuHandler);
  type.Field("mainWeapons", &GameManager::mainWeapons);
  type.Field("sideWeapons", &GameManager::sideWeapons);
  type.Operation("Save", &GameManager::Save);
  type.Operation("Load", &GameManager::Load);
  type.Operation("DeletSave", &GameManager::DeletSave);
  type.Operation("HeadshotTaken", &GameManager::HeadshotTaken);
  type.Operation("AddScore", &GameManager::AddScore);
  type.Operation("UpdateEnemiesList", &GameManager::UpdateEnemiesList);
  type.Operation("AddMainWeapon", &GameManager::AddMainWeapon);
  type.Operation("AddSideWeapon", &GameManager::AddSideWeapon);
  type.Operation("TurnOffInteract", &GameManager::TurnOffInteract);
  type.Operation("RestartScene", &GameManager::RestartScene);
  type.Operation("BackToMainMenu", &GameManager::BackToMainMenu);
  type.Operation("QualitySet", &GameManager::QualitySet);
}

}  // namespace sr
