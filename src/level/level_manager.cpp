/*
 * Runs a level from its start to the clear screen. Start chooses the level group first, since the
 * player's place, the start event and the arrow's targets all come from it. Update then counts the
 * time and consumes the revive and reward flags. ClearLevel stops input, unlocks the next level
 * and starts the fade routine, which ends by showing the screen that Start built and hid. A death
 * handler hooked in at the start stores the place that Respawn later uses.
 */
#include "level/level_manager.h"
#include "core/game_layers.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/sound_cues.h"
#include "level/ad_requests.h"
#include "level/analytics_events.h"
#include "level/game_init.h"
#include "level/level_clear_ui_script.h"
#include "level/level_group.h"
#include "level/objective_targets.h"
#include "level/touch_look.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/fps/ammo.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/fps/player_spawn_point.h"
#include "platform/fps/weapon_handler.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/canvas_group.h"

namespace sr {
namespace {

// Each of the three angles brought into [0, 360).
glm::vec3 PositiveAngles(const glm::vec3& degrees) {
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    // fmod keeps the sign, so -90 becomes 270 in the next step. A tiny negative such as -1e-9
    // rounds to exactly 360 when 360 is added, which the last check turns into 0.
    float a = std::fmod(degrees[i], 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a = 0;
    out[i] = a;
  }
  return out;
}

std::string LevelName(const GameManager* gm) {
  // An empty string stands for "no current level"; ChooseGroup tests for it.
  return gm && gm->currentLevel ? gm->currentLevel->levelname : std::string();
}

// Opacity steps of the HUD fade; 20 of them take it from 1 to 0.
constexpr float kFadeStep = 0.05f;

}  // namespace

// ---- Creation and start ------------------------------------------------------------------------

void LevelManager::Awake() {
  LevelTally::SetInstance(this);
  score = 0;
  headshots = 0;
  enemyKilled = 0;
  time = 0;
  cleared = false;
  if (AdRequests* ads = AdRequests::Instance()) ads->HideBanner();
}

void LevelManager::Start() {
  // Has to run first: PlacePlayer needs the chosen group, and ChooseGroup may set the game
  // manager's current level, which SetPlayerHealth and the start report read.
  ChooseGroup();
  GameManager* gm = GameManager::Instance();

  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
    PlacePlayer(*player);
    SetPlayerHealth(*player);
    HookDeath(*player);
  } else {
    log::Warning("LevelManager: the scene has no local player to place");
  }

  if (gm && gm->currentLevel) analytics::LogEvent(gm->currentLevel->levelname + "__Started");

  if (LevelGroup* group = currentLevelGroup_.get()) group->levelStart.Invoke();

  if (levelClearUI) {
    // Built under a switched-off holder, so that nothing on it wakes before the clear shows it
    // (showing it records the results), whatever the template's own active flag says.
    GameObject& holder = engine().CreateObject("LevelClearHolder");
    holder.SetActive(false);
    if (GameObject* screen = engine().Instantiate(*levelClearUI, &holder.transform())) {
      // Must happen while the screen is still under the inactive holder. Moved out with its own
      // flag on, it would become active and record results at the level start.
      screen->SetActive(false);
      screen->transform().SetParent(nullptr, false);
      levelClearUi_ = Ref<GameObject>(screen);
    }
    // The screen has left the holder by now, so it is not destroyed along with it.
    engine().Destroy(&holder);
  } else {
    log::Error("LevelManager: no level-clear screen (levelClearUI) is set");
  }

  if (LevelGroup* group = currentLevelGroup_.get()) {
    if (ObjectiveTargets* arrow = ObjectiveTargets::Instance()) {
      for (const Ref<Transform>& target : group->targets) arrow->TargetAdd(target);
    }
  }
}

void LevelManager::ChooseGroup() {
  // Everything is switched off first, so the active flags saved in the scene do not decide which
  // group or enemies are on. Enemies have their own switch because enemyGroup is a separate
  // reference.
  for (const Ref<LevelGroup>& group : levelGroups) {
    if (!group) continue;
    group->gameObject().SetActive(false);
    if (group->enemyGroup) group->enemyGroup->SetActive(false);
  }

  GameManager* gm = GameManager::Instance();
  const std::string wanted = LevelName(gm);
  for (const Ref<LevelGroup>& group : levelGroups) {
    if (group && group->Level && !wanted.empty() && group->Level->levelname == wanted) {
      group->gameObject().SetActive(true);
      currentLevelGroup_ = group;  // with several matches the last one serves
    }
  }

  // No match: the first valid group serves, so the level still has content. Only when no level was
  // chosen does the game manager's current level change too.
  if (!currentLevelGroup_) {
    const auto first = std::find_if(levelGroups.begin(), levelGroups.end(), [](const Ref<LevelGroup>& g) { return bool(g); });
    if (first == levelGroups.end()) {
      log::Error("LevelManager: the scene has no level groups");
      return;
    }
    currentLevelGroup_ = *first;
    currentLevelGroup_->gameObject().SetActive(true);
    const std::string firstLevel = currentLevelGroup_->Level ? currentLevelGroup_->Level->levelname : std::string();
    if (wanted.empty()) {
      // Started without a level chosen (a scene opened on its own): play the first group's level.
      log::Warning("LevelManager: no current level; playing '{}' of the first level group", firstLevel);
      if (gm && !firstLevel.empty()) {
        // Prefers the game manager's own entry of that name; the group's Level may be a separate
        // object that carries little more than the name.
        gm->currentLevel = gm->GetLevel(firstLevel);
        if (!gm->currentLevel) gm->currentLevel = currentLevelGroup_->Level;
      }
    } else {
      log::Error("LevelManager: no level group serves level '{}'; using the first group ('{}')", wanted,
                 currentLevelGroup_->gameObject().name());
    }
  }

  if (LevelGroup* group = currentLevelGroup_.get()) {
    if (group->enemyGroup) group->enemyGroup->SetActive(true);
    log::Info("Level group '{}' chosen for level '{}'", group->gameObject().name(), LevelName(gm));
  }
}

void LevelManager::PlacePlayer(fps::PlayerEventHub& player) {
  LevelGroup* group = currentLevelGroup_.get();
  if (!group) return;

  const Transform* spawn = nullptr;
  if (group->type == LevelsType::Levels) {
    spawn = group->playerSpawnPoint.get();
    if (!spawn) log::Error("LevelManager: level group '{}' has no player spawn point", group->gameObject().name());
  } else {
    const std::vector<fps::PlayerSpawnPoint*> points = fps::PlayerSpawnPoint::All(engine());
    if (points.empty()) {
      log::Error("LevelManager: level group '{}' places the player at a spawn point, but the scene has none",
                 group->gameObject().name());
    } else {
      // Never the last point (unless it is the only one).
      const int count = static_cast<int>(points.size());
      // Range leaves out its upper bound: four points give Range(0, 3) and indices 0 to 2, while a
      // single point gives Range(0, 0) and index 0.
      spawn = &points[static_cast<std::size_t>(Random::Global().Range(0, count - 1))]->transform();
    }
  }
  // Without a spawn point the player stays where the scene put them, but is still unpaused below.
  if (spawn) {
    const glm::vec3 angles = PositiveAngles(spawn->eulerAngles());
    player.Position.Set(spawn->position());
    // Only pitch and yaw are taken; the roll in z is dropped.
    player.Rotation.Set({angles.x, angles.y});
  }
  player.Pause.Set(false);
}

void LevelManager::SetPlayerHealth(fps::PlayerEventHub& player) {
  GameManager* gm = GameManager::Instance();
  int position = 0;
  if (gm && gm->currentLevel && gm->levelDataAsset) {
    const auto& levels = gm->levelDataAsset->levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      // Compared by name, so a different Level object with the same name still counts. A level
      // outside the campaign list leaves position at 0 and adds no health.
      if (levels[i] && levels[i]->levelname == gm->currentLevel->levelname) position = static_cast<int>(i);
    }
  }
  // The list position is the bonus: a maximum of 100 becomes 103 on the fourth level (index 3). It
  // adds to the present maximum, so a second call would raise it again.
  player.MaxHealth.Set(player.MaxHealth.Get() + static_cast<float>(position));
  player.Health.Set(player.MaxHealth.Get());
}

void LevelManager::HookDeath(fps::PlayerEventHub& player) {
  auto* damage = player.GetComponent<fps::DamageHandler>();
  if (!damage) return;
  // Where the player died, for the revive; then the framework's own death handling goes on.
  auto previous = damage->beforeDeath;
  // The manager is looked up at the time of death and not captured, so the handler holds no
  // pointer to a manager that may be gone. The earlier handler is copied in and still runs
  // afterwards.
  damage->beforeDeath = [previous](fps::DamageHandler& handler) {
    if (LevelManager* manager = LevelManager::Instance()) {
      const Transform& body = handler.gameObject().transform();
      manager->deathPos = body.position();
      manager->deathRot = PositiveAngles(body.eulerAngles());
    }
    if (previous) previous(handler);
  };
}

// ---- Each frame --------------------------------------------------------------------------------

void LevelManager::Update() {
  if (cleared) return;
  // Unscaled time keeps running at real speed when game time is slowed down.
  time += engine().time().unscaledDeltaTime;
  // Each flag is cleared after its action, so one payout acts once. With both set in the same
  // frame, the revive comes before the reward.
  if (revive) {
    Respawn();
    revive = false;
  }
  if (reward) {
    CompleteReward();
    reward = false;
  }
}

// ---- The clear sequence ------------------------------------------------------------------------

void LevelManager::ClearLevel(float /*delay*/) {
  GameManager* gm = GameManager::Instance();
  if (TouchLook* look = TouchLook::Instance()) look->StopLook();
  if (gm) gm->freezeInput = true;
  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) player->DisableGameplayInput();
  log::Info("Cleared");
  if (gm && gm->currentLevel) analytics::LogEvent(gm->currentLevel->levelname + "__Cleared");
  // The string names the ShowAdDelayed operation registered below, so a rename has to cover both.
  Invoke("ShowAdDelayed", 1.5f);
  if (SoundCues* sound = SoundCues::Instance()) {
    sound->StartMenuMusic();
    sound->PlayLevelClear();
  }
  StartRoutine("FadeControllerUI", FadeControllerUI());

  GameObject* screen = levelClearUi_.get();
  if (auto* clearScreen = screen ? screen->GetComponent<LevelClearUIScript>() : nullptr) {
    // Called while the screen is still hidden; the unlock does not wait for the fade.
    clearScreen->UnlockNextLevel();
  } else {
    UnlockNextLevel(gm);  // no clear screen to do it: the next level still opens
  }
}

Routine LevelManager::FadeControllerUI() {
  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
    if (auto* weapons = player->GetComponent<fps::WeaponHandler>()) weapons->Unwield();
  }
  GameObject* hud = engine().FindWithTag(game::tag::kMainUI);
  ui::CanvasGroup* group = hud ? hud->GetComponent<ui::CanvasGroup>() : nullptr;
  if (!group) log::Warning("LevelManager: no HUD root tagged \"MainUI\" with a canvas group to fade");
  // Held as a Ref because the HUD can be destroyed between frames; the loop then ends and the
  // clear screen still appears. With no canvas group the loop is skipped and the screen shows at
  // once.
  Ref<ui::CanvasGroup> fading(group);
  while (fading && fading->alpha() > 0) {
    float next = fading->alpha() - kFadeStep;
    // The limit is 0.0005: a leftover of about 1e-7 after twenty steps, or a value below 0,
    // becomes exactly 0 and ends the loop.
    if (next < kFadeStep * 0.01f) next = 0;  // float steps of 0.05 do not land on 0 exactly
    fading->set_alpha(next);
    co_await NextFrame{};
  }
  // Shown before the event is raised, so the screen is already active when listeners run.
  if (GameObject* screen = levelClearUi_.get()) screen->SetActive(true);
  GameManager::OnLevelClear.Raise();
}

void LevelManager::ShowAdDelayed() {
  if (AdRequests* ads = AdRequests::Instance()) ads->ShowInterstitial();
}

void LevelManager::CompleteReward() {
  if (GameManager* gm = GameManager::Instance()) {
    // The score is not reset, so every call pays it again: with 340 earned, the total rises by
    // another 340. Saving comes before the scene change.
    gm->AddScore(score);
    GameManager::UpdateScoreUI.Raise();
    gm->Save();
  }
  PlayNextLevel(false);
}

void LevelManager::PlayNextLevel(bool /*weaponSelect*/) {
  GameManager* gm = GameManager::Instance();
  // Looked up before currentLevel changes, and stored before the shop loads, so that the next
  // level scene starts with it. No next level, or no game manager, leads to the closing scene.
  std::shared_ptr<Level> next = gm ? gm->GetNextLevel() : nullptr;
  if (next) {
    gm->currentLevel = next;
    PlayeLevelThroughLoader(engine(), "WeaponSelect");
  } else {
    PlayeLevelThroughLoader(engine(), "EndScene");
  }
}

// ---- Revive ------------------------------------------------------------------------------------

void LevelManager::Respawn() { Respawn(mask); }

// Expects the death handler to have stored deathPos and deathRot; both are zero until the player
// has died. The pause is lifted even when there is no local player.
void LevelManager::Respawn(LayerMask blastMask) {
  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
    player->InputAllowed.Set(true);
    player->Position.Set(deathPos);
    player->Rotation.Set({deathRot.x, deathRot.y});
    player->Dead.Stop();
    player->Health.Set(player->MaxHealth.Get());
    if (auto* inventory = player->GetComponent<fps::PlayerInventory>()) inventory->set_enabled(true);
    if (auto* weapons = player->GetComponent<fps::WeaponHandler>()) weapons->WieldPrevious();
  }
  fps::GlobalPause::SetPaused(false);

  std::vector<Ref<GameObject>> hit;
  // The box is aligned to the world axes and reaches 5 units each way from the place of death.
  for (Collider* collider : Physics::OverlapBox(deathPos, kBlastHalfExtents, glm::quat(1, 0, 0, 0), blastMask)) {
    // Collected as Refs before any damage is sent, because one hit may destroy another object in
    // the list. An object with two colliders is listed twice and receives 100 twice.
    hit.emplace_back(&collider->gameObject());
  }
  for (const Ref<GameObject>& object : hit) {
    if (object) object->SendMessage("Damage", kBlastDamage);
  }
}

// LevelTally is given as the base, so its score, headshots and enemyKilled are not listed again
// here.
SR_COMPONENT(LevelManager, LevelTally) {
  type.Field("levelGroups", &LevelManager::levelGroups);
  type.Field("levelClearUI", &LevelManager::levelClearUI);
  type.Field("reward", &LevelManager::reward);
  type.Field("revive", &LevelManager::revive);
  type.Field("time", &LevelManager::time);  // seconds of real time
  type.Field("cleared", &LevelManager::cleared);
  type.Field("mask", &LevelManager::mask);
  type.Operation("ClearLevel", &LevelManager::ClearLevel);
  type.Operation("CompleteReward", &LevelManager::CompleteReward);
  type.Operation("PlayNextLevel", &LevelManager::PlayNextLevel);
  type.Operation("Respawn", static_cast<void (LevelManager::*)()>(&LevelManager::Respawn));
  type.Operation("ShowAdDelayed", &LevelManager::ShowAdDelayed);
}

}  // namespace sr
