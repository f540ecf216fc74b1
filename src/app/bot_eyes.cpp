/*
 * Answers the bot's questions by looking up live game objects at the moment of the call; only the
 * list of enemies is kept between calls. Buttons are found by comparing squashed label texts and
 * located by their screen rectangles. Player() is the gate for what concerns the player: when it
 * gives null, the methods built on it return zero, false or an empty result. Sight is decided by
 * raycasts from the camera, where the first collider hit must carry a hurt box of a living enemy.
 */
#include "app/bot_eyes.h"

#include "ai/health_script.h"
#include "ai/npc_controller.h"
#include "core/game_manager.h"
#include "level/level_group.h"
#include "level/level_manager.h"
#include "level/level_selection.h"
#include "menus/tutorial.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/player_camera.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/screen.h"
#include "platform/touch/touch_control.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "player/in_game_menu.h"
#include "player/simple_crosshair.h"

#include <algorithm>
#include <cctype>

namespace sr::app {
namespace {

// Letters and digits only, in lower case: "Next Level" and "NEXT  LEVEL" read alike.
std::string Squash(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The casts to unsigned char are required, because isalnum and tolower are undefined for
    // negative char values. Punctuation goes as well: "Game Over!" becomes "gameover".
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool Labelled(const ui::Button& button, std::string_view label) {
  const std::string wanted = Squash(label);
  for (const ui::Text* text : button.gameObject().GetComponentsInChildren<ui::Text>()) {
    // Whole texts are compared, so "Level" does not match a button reading "Next Level". One
    // matching text among the button's children is enough.
    if (Squash(text->text) == wanted) return true;
  }
  return false;
}

}  // namespace

const std::string& BotEyes::scene() const { return engine_.scenes().activeSceneName(); }

float BotEyes::gameTime() const { return static_cast<float>(engine_.time().time); }

std::optional<glm::vec2> BotEyes::Control(std::string_view label) const {
  for (ui::Button* button : engine_.FindObjectsOfType<ui::Button>()) {
    if (!button->isActiveAndEnabled() || !button->IsInteractable() || !Labelled(*button, label)) continue;
    const ui::Rect rect = ui::ScreenRectOf(button->gameObject());
    // A rectangle without area gives no usable point to tap, so the search goes on to another
    // button with the same label.
    if (rect.width() <= 0 || rect.height() <= 0) continue;
    return rect.center();
  }
  return std::nullopt;
}

bool BotEyes::Shows(std::string_view label) const {
  for (ui::Button* button : engine_.FindObjectsOfType<ui::Button>()) {
    if (button->isActiveAndEnabled() && Labelled(*button, label)) return true;
  }
  return false;
}

std::optional<BotEyes::GridButton> BotEyes::LevelButton(std::string_view level) const {
  for (LevelButtonScript* script : engine_.FindObjectsOfType<LevelButtonScript>()) {
    if (!script->level || script->level->levelname != level) continue;
    const ui::Rect rect = ui::ScreenRectOf(script->gameObject());
    if (rect.width() <= 0 || rect.height() <= 0) continue;
    const ui::Button* button = script->gameObject().GetComponent<ui::Button>();
    // A grid entry without a Button component counts as interactable.
    return GridButton{rect.center(), button == nullptr || button->IsInteractable()};
  }
  return std::nullopt;
}

std::string BotEyes::ListTab(const std::string& level) const {
  const GameManager* gm = GameManager::Instance();
  const std::shared_ptr<sr::Level> found = gm ? gm->GetLevel(level) : nullptr;
  if (!found) return {};
  switch (found->type) {
    case LevelsType::Levels: return "Campaign";
    case LevelsType::TargetLevels: return "Target Range";
    case LevelsType::SurvivalLevels: return "Survival";
  }
  // Reached only when the type is none of the three values above.
  return {};
}

BotEyes::TutorialAsk BotEyes::TutorialWaiting() const {
  const menus::TutClick* catcher = engine_.FindObjectOfType<menus::TutClick>();
  if (!catcher || !catcher->tutorial) return TutorialAsk::None;
  // Phase two asks for a look; every other phase is reported as Move.
  return catcher->tutorial->phase == menus::Phase::two ? TutorialAsk::Look : TutorialAsk::Move;
}

bool BotEyes::TouchMode() const {
  const input::Input* in = input::InputSystem::Of(engine_);
  return in && in->TouchMode();
}

TouchLayout BotEyes::OnScreenControls() const {
  TouchLayout layout;
  layout.screen = ScreenSize();
  if (const Ref<touch::TouchControl> stick = touch::TouchControls::Find("Joystick0")) {
    const ui::Rect rect = ui::ScreenRectOf(stick->gameObject());
    layout.stickCentre = rect.center();
    // Half the shorter side, so the circle stays inside the rectangle: 200 by 160 pixels gives a
    // radius of 80.
    layout.stickRadius = 0.5f * std::min(rect.width(), rect.height());
  }
  for (const char* name : {"Attack", "Jump", "Reload", "Interact"}) {
    if (const Ref<touch::TouchControl> control = touch::TouchControls::Find(name)) {
      layout.buttons[name] = ui::ScreenRectOf(control->gameObject()).center();
    }
  }
  return layout;
}

glm::vec2 BotEyes::ScreenSize() const { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

fps::PlayerEventHub* BotEyes::Player() const {
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Local();
  // The local hub can exist while disabled or dead, so callers must test for null even inside a
  // level.
  if (!hub || !hub->isActiveAndEnabled() || hub->Dead.Active()) return nullptr;
  return hub;
}

PilotView BotEyes::View() const {
  PilotView view;
  view.time = gameTime();
  // Without a player the view still carries the time, and foot and pitchYaw keep their defaults.
  if (fps::PlayerEventHub* hub = Player()) {
    view.foot = hub->Position.Get();
    view.pitchYaw = hub->Rotation.Get();
  }
  return view;
}

glm::vec3 BotEyes::Eye() const {
  fps::PlayerEventHub* hub = Player();
  // The origin stands for "no player" and cannot be told from a real position there, so check
  // Player() first, as EnemiesInSight does.
  if (!hub) return glm::vec3(0.0f);
  if (const auto* camera = hub->gameObject().GetComponentInChildren<fps::PlayerCamera>()) return camera->transform().position();
  // With no camera below the player, the eye is taken as 1.6 units above the foot position.
  return hub->Position.Get() + glm::vec3(0, 1.6f, 0);
}

bool BotEyes::EnemyUnderCrosshair(float range) const {
  fps::PlayerEventHub* hub = Player();
  const auto* camera = hub ? hub->gameObject().GetComponentInChildren<fps::PlayerCamera>() : nullptr;
  if (!camera) return false;
  const Transform& view = camera->transform();
  // Triggers are ignored so that invisible volumes do not block the view. Only the first hit
  // counts: a wall in front of an enemy makes the answer false.
  const auto hit = Physics::Raycast(view.position(), view.forward(), range, kDefaultRaycastLayers, QueryTriggers::Ignore);
  if (!hit || !hit->collider) return false;
  const HurtBox* box = hit->collider->GetComponent<HurtBox>();
  return box && box->healthScript && !box->healthScript->dead;
}

bool BotEyes::CrosshairFollowing() const {
  fps::PlayerEventHub* hub = Player();
  const auto* crosshair = hub ? hub->gameObject().GetComponent<player::SimpleCrosshair>() : nullptr;
  return crosshair && (crosshair->m_Tracking() || crosshair->onEnemy);
}

int BotEyes::Ammo() const {
  fps::PlayerEventHub* hub = Player();
  return hub ? hub->CurrentWeaponAmmo.Get() : 0;
}

int BotEyes::SpareAmmo() const {
  fps::PlayerEventHub* hub = Player();
  return hub ? hub->CurrentWeaponSpareAmmo.Get() : 0;
}

float BotEyes::Health() const {
  fps::PlayerEventHub* hub = Player();
  if (!hub) return 0.0f;
  const float most = hub->MaxHealth.Get();
  // Guards the division: 25 of 100 gives 0.25, and a maximum of zero gives 0.
  return most > 0 ? hub->Health.Get() / most : 0.0f;
}

std::vector<EnemySighting> BotEyes::EnemiesInSight(float range) const {
  std::vector<EnemySighting> seen;
  if (!Player()) return seen;
  const int frame = engine_.time().frameCount;
  const Scene* scene = &engine_.activeScene();
  // The search through all objects is repeated on a scene change or after 30 frames: a list made
  // at frame 100 serves up to 129 and is rebuilt at 130. An enemy that appears in between is
  // missed until then.
  if (scene != enemiesScene_ || frame - enemiesListedAt_ >= 30) {
    enemies_.clear();
    for (HealthScript* health : engine_.FindObjectsOfType<HealthScript>()) enemies_.emplace_back(health);
    enemiesListedAt_ = frame;
    enemiesScene_ = scene;
  }
  const glm::vec3 eye = Eye();
  // Whether the first thing a line from the eye meets on the way to `point` is this enemy.
  auto clear = [&](const glm::vec3& point, const HealthScript& enemy) {
    const glm::vec3 to = point - eye;
    // The ray runs half a unit past the point, so a point 10 units away is tested with a length of
    // 10.5. Another enemy's hurt box in front blocks the line just as scenery does.
    const auto hit = Physics::Raycast(eye, to, glm::length(to) + 0.5f, kDefaultRaycastLayers, QueryTriggers::Ignore);
    if (!hit || !hit->collider) return false;
    const HurtBox* box = hit->collider->GetComponent<HurtBox>();
    return box && box->healthScript.get() == &enemy;
  };
  for (const Ref<HealthScript>& ref : enemies_) {
    const HealthScript* enemy = ref.get();
    // The list may be some frames old, so each entry is tested again for being gone, dead or
    // disabled.
    if (!enemy || enemy->dead || !enemy->isActiveAndEnabled()) continue;
    EnemySighting sighting;
    bool hasHead = false, hasChest = false;
    // Head and chest points are the centres of the colliders' bounds. With several boxes for one
    // part, the last one found is used.
    for (const HurtBox* box : enemy->gameObject().GetComponentsInChildren<HurtBox>()) {
      const Collider* collider = box->GetComponent<Collider>();
      if (!collider) continue;
      if (box->bodyPart == BodyPart::Head) {
        sighting.head = collider->bounds().center;
        hasHead = true;
      } else if (box->bodyPart == BodyPart::Chest) {
        sighting.chest = collider->bounds().center;
        hasChest = true;
      }
    }
    // Distance and range are measured to the chest, so an enemy without a chest box cannot be
    // reported, even if its head is visible.
    if (!hasChest) continue;
    sighting.distance = glm::distance(eye, sighting.chest);
    if (sighting.distance > range) continue;
    sighting.headClear = hasHead && clear(sighting.head, *enemy);
    // The chest ray is cast only when the head is missing or hidden. An enemy showing neither,
    // with just a leg in view for example, is left out.
    if (!sighting.headClear && !clear(sighting.chest, *enemy)) continue;
    const NPCController* npc = enemy->GetComponent<NPCController>();
    // An enemy without a controller is still listed, as not awake.
    sighting.awake = npc && npc->aiActive;
    seen.push_back(sighting);
  }
  std::sort(seen.begin(), seen.end(), [](const EnemySighting& a, const EnemySighting& b) { return a.distance < b.distance; });
  return seen;
}

LevelManager* BotEyes::Level() const { return LevelManager::Instance(); }

bool BotEyes::ClearScreen() const {
  const LevelManager* level = Level();
  const GameObject* screen = level ? level->LevelClearUi() : nullptr;
  // Tests the whole parent chain, so a screen under a hidden parent does not count as showing.
  return screen && screen->activeInHierarchy();
}

// The sign is a button reading "Restart" inside a level; the clear screen is ruled out so that
// such a button there is not mistaken for a game over.
bool BotEyes::GameOverScreen() const { return Level() && Shows("Restart") && !ClearScreen(); }

bool BotEyes::PauseMenu() const {
  const player::InGameMenu* hud = Level() ? engine_.FindObjectOfType<player::InGameMenu>() : nullptr;
  return hud && hud->paused();
}

std::vector<glm::vec3> BotEyes::Objectives() const {
  std::vector<glm::vec3> points;
  const LevelManager* level = Level();
  const LevelGroup* group = level ? level->currentLevelGroup() : nullptr;
  if (!group) return points;
  for (const Ref<Transform>& target : group->targets) {
    // Targets that no longer exist are skipped, so an index here may differ from the one in
    // group->targets.
    if (target) points.push_back(target->position());
  }
  return points;
}

std::optional<BotRecord> BotEyes::Record(const std::string& level) const {
  const GameManager* gm = GameManager::Instance();
  const std::shared_ptr<sr::Level> found = gm ? gm->GetLevel(level) : nullptr;
  // A level counts only when it is marked cleared and also has a reward stored, which the next
  // line dereferences.
  if (!found || found->status != Status::Cleared || !found->levelReward) return std::nullopt;
  const LevelReward& reward = *found->levelReward;
  // Filled by position, so the reward's score ends up in BotRecord's money; reordering that struct
  // would mix up the numbers.
  return BotRecord{reward.time, reward.killCount, reward.headshots, reward.score};
}

std::string BotEyes::ChosenLevel() const {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->currentLevel ? gm->currentLevel->levelname : std::string();
}

std::string BotEyes::NextLevel() const {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return {};
  const std::shared_ptr<sr::Level> next = gm->GetNextLevel();
  // Empty both when there is no manager and when the chosen level has no successor.
  return next ? next->levelname : std::string();
}

}  // namespace sr::app
