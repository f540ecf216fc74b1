#include "app/bot_tasks.h"

#include "audio/sound_manager.h"
#include "level/level_manager.h"
#include "platform/engine/log.h"

#include <cmath>

namespace sr::app {
namespace {

// Frames a screen shows before the bot acts on it, as a player takes in a screen first.
constexpr int kLookFrames = 20;
// Frames between two taps: a tap's screen change has taken effect by then.
constexpr int kTapSpacing = 45;

}  // namespace

void BotRun::Finish(BotLevelResult row) {
  row.level = wanted();
  row.deaths = deaths;
  if (const SoundManager* sound = SoundManager::Instance()) {
    row.toTension = sound->switches().toTension - toTensionBefore;
    row.toCalm = sound->switches().toCalm - toCalmBefore;
    toTensionBefore = sound->switches().toTension;
    toCalmBefore = sound->switches().toCalm;
  }
  results.push_back(std::move(row));
  log::Info("Bot: {} {}", results.back().level, results.back().result);
  ++index;
  deaths = 0;
  level = nullptr;
  playingSince = -1;
  levelBegan = frame;
}

void BotRun::Abort(const std::string& result) {
  BotLevelResult row;
  row.result = result;
  Finish(row);
  while (index < levels.size()) {
    BotLevelResult rest;
    rest.result = "not played";
    Finish(rest);
  }
  aborted = true;
}

bool BotContext::TapOnce(glm::vec2 screen) {
  if (run.frame - run.lastTap < kTapSpacing) return false;
  run.lastTap = run.frame;
  hands.Tap(screen);
  return true;
}

namespace {

// A task for one screen: it applies while the screen shows, keeps the hands off it, and acts
// once the bot has looked at it for kLookFrames.
class ScreenTask : public BotTask {
 public:
  bool Applies(BotContext& c) final {
    if (!Shown(c)) {
      shownSince_ = -1;
      return false;
    }
    if (shownSince_ < 0) {
      shownSince_ = c.run.frame;
      FirstSeen(c);
    }
    return true;
  }
  void Act(BotContext& c) final {
    c.hands.Release();
    if (c.run.frame - shownSince_ >= kLookFrames) OnScreen(c);
  }

 protected:
  virtual bool Shown(BotContext& c) = 0;
  virtual void FirstSeen(BotContext&) {}
  virtual void OnScreen(BotContext& c) = 0;

 private:
  int shownSince_ = -1;
};

// The main menu: find the wanted level in the level-select grid and tap it.
class PickLevel final : public ScreenTask {
 public:
  const char* name() const override { return "pick level"; }

 protected:
  bool Shown(BotContext& c) override { return c.eyes.scene() == "MainMenu"; }
  void OnScreen(BotContext& c) override {
    const auto button = c.eyes.LevelButton(c.run.wanted());
    if (!button) {
      // Another list's grid is showing: open the tab of the wanted level's list.
      const std::string tab = c.eyes.ListTab(c.run.wanted());
      if (tab.empty()) {
        BotLevelResult row;
        row.result = "unknown";
        c.run.Finish(row);
      } else if (const auto control = c.eyes.Control(tab)) {
        c.TapOnce(*control);
      }
      return;
    }
    if (!button->interactable) {
      BotLevelResult row;
      row.result = "locked";
      c.run.Finish(row);
      return;
    }
    c.TapOnce(button->centre);
  }
};

// The weapon shop: for now it is passed with its play control.
class PassShop final : public ScreenTask {
 public:
  const char* name() const override { return "pass the shop"; }

 protected:
  bool Shown(BotContext& c) override { return c.eyes.scene() == "WeaponSelect"; }
  void OnScreen(BotContext& c) override {
    if (const auto play = c.eyes.Control("Play")) c.TapOnce(*play);
  }
};

// The game-over screen: count the death, then try the level again.
class RestartAfterDeath final : public ScreenTask {
 public:
  const char* name() const override { return "restart after a death"; }

 protected:
  bool Shown(BotContext& c) override { return c.eyes.GameOverScreen(); }
  void FirstSeen(BotContext& c) override { ++c.run.deaths; }
  void OnScreen(BotContext& c) override {
    if (const auto restart = c.eyes.Control("Restart")) {
      if (c.TapOnce(*restart)) c.run.playingSince = -1;
    }
  }
};

// The clear screen: note the results it shows, then go on to the next level.
class LeaveClearScreen final : public ScreenTask {
 public:
  const char* name() const override { return "leave the clear screen"; }

 protected:
  bool Shown(BotContext& c) override { return c.eyes.ClearScreen(); }
  void OnScreen(BotContext& c) override {
    if (c.run.level == c.eyes.Level() && c.run.playingSince >= 0) {
      // What the screen shows is what the game recorded for the level.
      BotLevelResult row;
      if (const auto record = c.eyes.Record(c.run.wanted())) {
        row.result = "cleared";
        row.time = record->time;
        row.kills = record->kills;
        row.headshots = record->headshots;
        row.money = record->money;
      } else {
        row.result = "not recorded";
      }
      c.run.Finish(row);
    }
    if (c.run.Done()) return;
    // Straight on when the next level in the list is the one wanted, else through the menu.
    const char* control = c.eyes.NextLevel() == c.run.wanted() ? "Next Level" : "Main Menu";
    if (const auto tap = c.eyes.Control(control)) c.TapOnce(*tap);
  }
};

// The pause menu, up because the window lost the focus while the bot played: resume.
class ResumeFromPause final : public ScreenTask {
 public:
  const char* name() const override { return "resume from the pause menu"; }

 protected:
  bool Shown(BotContext& c) override { return c.eyes.PauseMenu(); }
  void OnScreen(BotContext& c) override {
    if (const auto resume = c.eyes.Control("Resume")) c.TapOnce(*resume);
  }
};

// A tutorial hint that waits: read it, then do what it asks with the device in play. By touch
// that is a tap on the half of the screen the hint lights; with keys and mouse, the walk key
// for the move hint and a turn of the mouse for the look hint.
class FollowTutorial final : public BotTask {
 public:
  const char* name() const override { return "follow the tutorial"; }
  bool Applies(BotContext& c) override {
    const BotEyes::TutorialAsk ask = c.eyes.Level() ? c.eyes.TutorialWaiting() : BotEyes::TutorialAsk::None;
    if (ask != ask_) shownSince_ = c.run.frame;
    ask_ = ask;
    return ask != BotEyes::TutorialAsk::None;
  }
  void Act(BotContext& c) override {
    if (c.run.frame - shownSince_ < kLookFrames) {
      c.hands.Release();
      return;
    }
    const bool move = ask_ == BotEyes::TutorialAsk::Move;
    if (c.eyes.TouchMode()) {
      const glm::vec2 screen = c.eyes.ScreenSize();
      c.TapOnce({screen.x * (move ? 0.25f : 0.75f), screen.y * 0.5f});
    } else if (move) {
      c.hands.Move(1.0f);
    } else {
      c.hands.Look({40.0f, 0.0f});
    }
  }

 private:
  BotEyes::TutorialAsk ask_ = BotEyes::TutorialAsk::None;
  int shownSince_ = 0;
};

// A running level: walk to each objective in turn, the last being the goal.
class ReachObjectives final : public BotTask {
 public:
  const char* name() const override { return "reach the objectives"; }
  bool Applies(BotContext& c) override {
    LevelManager* level = c.eyes.Level();
    if (!level || !c.eyes.Player() || c.eyes.ClearScreen()) return false;
    if (level != c.run.level || c.run.playingSince < 0) {
      // A fresh level scene (or the same one restarted): start from the first objective.
      if (c.eyes.ChosenLevel() != c.run.wanted()) return false;
      c.run.level = level;
      c.run.playingSince = c.run.frame;
      next_ = 0;
      objectives_.clear();
      headed_ = false;
    }
    return true;
  }
  void Act(BotContext& c) override {
    if (c.run.frame - c.run.playingSince < kLookFrames) return;
    // The objectives as the level shows them once it has started.
    if (c.run.frame - c.run.playingSince == kLookFrames) objectives_ = c.eyes.Objectives();
    if (next_ >= objectives_.size()) {
      // Every objective reached and no clear yet: stand still (the run's time limit ends it).
      c.hands.Release();
      return;
    }
    const bool last = next_ + 1 == objectives_.size();
    if (!headed_) {
      // The goal must be walked into; a waypoint only needs to be come near.
      pilot_.Head(objectives_[next_], last ? 0.3f : 1.2f);
      headed_ = true;
    }
    switch (pilot_.Step(c.eyes.View(), c.hands)) {
      case BotPilot::Status::Walking:
        break;
      case BotPilot::Status::Arrived:
        ++next_;
        headed_ = false;
        break;
      case BotPilot::Status::NoPath:
        log::Warning("Bot: no path to objective {} of {}", next_ + 1, c.run.wanted());
        if (last) {
          c.run.Abort("no path");
        } else {
          ++next_;
          headed_ = false;
        }
        break;
    }
  }

 private:
  BotPilot pilot_;
  std::vector<glm::vec3> objectives_;
  std::size_t next_ = 0;
  bool headed_ = false;
};

// A running level with an enemy in sight: face it, aim at the head when the head shows (else
// the chest), fire when on target, reload when empty, and give ground when hurt and close.
// The walk to the objectives goes on once nothing is in sight. With aim assist the bot only
// brings the view near the enemy and lets the assist turn it on; with autofire it never fires
// itself, and leaves a dormant enemy beyond the crosshair's reach to the walk.
class Fight final : public BotTask {
 public:
  // World units: enemies farther than this are left to come nearer.
  static constexpr float kRange = 30.0f;
  // Frames between shots: the pistol's 0.25 s, give or take a frame.
  static constexpr int kShotFrames = 15;
  // World units the crosshair fires by itself within (a little short of its 10).
  static constexpr float kAutofireReach = 9.0f;
  // Frames the bot leaves the view to the assist without a shot before it aims itself.
  static constexpr int kAssistPatience = 90;

  const char* name() const override { return "fight"; }
  bool Applies(BotContext& c) override {
    if (!c.eyes.Level() || !c.eyes.Player() || c.eyes.ClearScreen()) return false;
    // Not before the walk has read the level's objectives (on its frame kLookFrames).
    if (c.run.level != c.eyes.Level() || c.run.playingSince < 0 || c.run.frame - c.run.playingSince <= kLookFrames) {
      return false;
    }
    auto seen = c.eyes.EnemiesInSight(kRange);
    if (c.run.aim == BotAim::Autofire) {
      // A dormant enemy beyond the crosshair's reach is left be: the walk on wakes it, and then
      // it comes.
      std::erase_if(seen, [](const EnemySighting& e) { return !e.awake && e.distance > kAutofireReach; });
    }
    if (seen.empty()) return false;
    target_ = seen.front();
    return true;
  }
  void Act(BotContext& c) override {
    const PilotView view = c.eyes.View();
    const glm::vec3 aim = target_.headClear ? target_.head : target_.chest;
    const glm::vec3 to = aim - c.eyes.Eye();
    const float length = glm::length(to);
    if (length < 1e-3f) return;
    const float yawTurn = BotPilot::TurnBetween(view.pitchYaw.y, BotPilot::YawOf(to));
    const float pitchWanted = -std::asin(std::clamp(to.y / length, -1.0f, 1.0f)) * 57.29578f;
    const float pitchTurn = BotPilot::TurnBetween(view.pitchYaw.x, pitchWanted);
    const float off = std::max(std::abs(yawTurn), std::abs(pitchTurn));

    bool look = true;
    if (c.run.aim == BotAim::AimAssist) {
      // Hands off while the crosshair shows it follows an enemy, and for a moment once the view
      // is near enough for the assist's probe to take one (about half a unit to the side). An
      // assist that has not brought the crosshair onto an enemy after a while is helped out.
      const float rough = std::clamp(std::atan(0.5f / length) * 57.29578f, 1.0f, 4.0f);
      const bool leave = c.eyes.CrosshairFollowing() || off < rough;
      if (!leave || c.run.frame - lastShot_ < kShotFrames) handsOffSince_ = -1;
      if (leave && handsOffSince_ < 0) handsOffSince_ = c.run.frame;
      look = !leave || c.run.frame - handsOffSince_ > kAssistPatience;
    }
    if (look) {
      // Most of the way each frame: the look is smoothed over a few frames and would overshoot.
      c.hands.Look({std::clamp(yawTurn * 0.45f, -15.0f, 15.0f) / BotPilot::kDegreesPerPixel,
                    -std::clamp(pitchTurn * 0.45f, -10.0f, 10.0f) / BotPilot::kDegreesPerPixel});
    }

    // On target when the error is inside the part aimed at (about its radius at this range);
    // with the assist, when the crosshair rests on the enemy wherever the assist put it.
    const float tolerance = std::max(0.5f, std::atan(0.1f / length) * 57.29578f);
    const bool onTarget = c.run.aim == BotAim::AimAssist ? c.eyes.EnemyUnderCrosshair(kRange)
                                                         : std::abs(yawTurn) < tolerance && std::abs(pitchTurn) < tolerance;
    if (c.eyes.Ammo() == 0) {
      if (c.eyes.SpareAmmo() > 0 && c.run.frame - lastReload_ > 90) {
        c.hands.Press("Reload");
        lastReload_ = c.run.frame;
      }
    } else if (c.run.aim != BotAim::Autofire && onTarget && c.run.frame - lastShot_ >= kShotFrames) {
      c.hands.Press("Fire1");
      ++c.run.firePresses;
      lastShot_ = c.run.frame;
    }
    // Hurt and within reach of a blow: back away while shooting; otherwise hold the ground.
    const bool close = target_.awake && target_.distance < 4.0f;
    c.hands.Move(close && (c.eyes.Health() < 0.5f || target_.distance < 2.0f) ? -1.0f : 0.0f);
  }

 private:
  EnemySighting target_;
  int lastShot_ = -1000;
  int lastReload_ = -1000;
  int handsOffSince_ = -1;
};

}  // namespace

std::vector<std::unique_ptr<BotTask>> StandardTasks() {
  std::vector<std::unique_ptr<BotTask>> tasks;
  tasks.push_back(std::make_unique<RestartAfterDeath>());
  tasks.push_back(std::make_unique<LeaveClearScreen>());
  tasks.push_back(std::make_unique<ResumeFromPause>());
  tasks.push_back(std::make_unique<PickLevel>());
  tasks.push_back(std::make_unique<PassShop>());
  tasks.push_back(std::make_unique<FollowTutorial>());
  tasks.push_back(std::make_unique<Fight>());
  tasks.push_back(std::make_unique<ReachObjectives>());
  return tasks;
}

}  // namespace sr::app
