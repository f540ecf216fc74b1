/*
 * Runs the level's heads-up display and pause menu from one per-frame Update, which refreshes the
 * gauges, settles which crosshair is drawn, works out the device in use and then acts on the
 * pause, cancel and slow-motion buttons that Start looked up. The menu's own pause is kept in
 * menuPaused_, apart from the global pause, so a pause set elsewhere is not taken for this menu.
 * Interaction prompts arrive through TurnOnInteract and TurnOffInteract, which share the crosshair
 * hand-over with the pause, resume and disable paths.
 */
#include "player/in_game_menu.h"

#include "core/game_manager.h"
#include "level/game_init.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "player/controls_list.h"
#include "player/key_bindings.h"
#include "player/settings_menu.h"

#include <cmath>
#include <fmt/format.h>

namespace sr::player {

namespace {
// Scale of the prompt while nothing is offered; Update pulses it around 1.5 during an interaction,
// and TurnOffInteract puts it back to this.
constexpr float kPromptRestScale = 0.3f;
}  // namespace

namespace {
bool PadInUse(const input::Gamepad& pad);
}  // namespace

void InGameMenu::Start() {
  if (interactText) interactText->gameObject().SetActive(false);
  if (optionsMenu) optionsMenu->SetActive(false);
  if (input::Input* in = input::InputSystem::Of(engine())) {
    pauseButton_ = in->FindButton("Pause");
    cancelButton_ = in->FindButton("Cancel");
    slowButton_ = in->FindButton("SlowMotion");
    // A pad is not looked for here; the first TrackDevice call switches to it once it is used.
    device_ = in->TouchMode() ? InputDevice::Touch : InputDevice::KeyboardMouse;
  }
  UpdateText();
  SetupCam();
}

void InGameMenu::OnDisable() {
  // Only a pause this menu set is lifted, so one that belongs to something else outlives the HUD.
  if (menuPaused_) {
    menuPaused_ = false;
    fps::GlobalPause::SetPaused(false);
  }
  HandOverCrosshair();  // the HUD gone: the player's crosshair with it
}

void InGameMenu::OnApplicationFocus(bool focused) {
  if (focused || menuPaused_ || !isActiveAndEnabled()) return;
  // Frozen input means the level is not being played, so losing the focus then opens no menu.
  if (const GameManager* gm = GameManager::Instance(); gm && gm->freezeInput) return;
  ToggleMenu();
}

void InGameMenu::SetupCam() {
  // The overlay draws over whatever camera renders; it only waits for one to exist.
  if (!Camera::main(engine())) Invoke("SetupCam", 1.0f);
}

namespace {
bool PadInUse(const input::Gamepad& pad) {
  if (pad.buttons.any()) return true;
  for (float a : pad.axes) {
    // The margin keeps a stick resting slightly off centre from claiming the hint line: 0.2 is
    // ignored, -0.5 counts.
    if (std::abs(a) > 0.3f) return true;
  }
  return false;
}
}  // namespace

// Touch wins over a pad, and a pad over keyboard and mouse. When none of them shows activity the
// previous device stays, so the hints don't flicker while the player is idle.
void InGameMenu::TrackDevice(const input::Input& in) {
  InputDevice now = device_;
  bool pad = false;
  for (const input::Gamepad& p : in.Gamepads()) pad = pad || PadInUse(p);
  if (in.TouchCount() > 0 || in.TouchMode()) {
    now = InputDevice::Touch;
  } else if (pad) {
    now = InputDevice::Gamepad;
  } else if (glm::length(in.MouseDelta()) > 0.5f || in.AnyKeyDown()) {
    now = InputDevice::KeyboardMouse;
  }
  // The key hints follow the key bindings in force.
  if (now == InputDevice::KeyboardMouse && (device_ != now || keyHintsRevision_ != SettingsMenu::bindingsRevision())) {
    // The line is rebuilt only on a switch to the keyboard or after the bindings revision changes,
    // not every frame.
    keyHintsRevision_ = SettingsMenu::bindingsRevision();
    keyHints_ = KeyboardHints(in.map());
  }
  device_ = now;
  // A view into keyHints_ is enough here, because the text is compared and assigned before that
  // string can change again. The fixed line stands in while no key hints have been built.
  const std::string_view text = device_ == InputDevice::KeyboardMouse && !keyHints_.empty() ? std::string_view(keyHints_)
                                                                                            : HintsFor(device_);
  if (hints && hints->text != text) hints->text = text;
  const bool touching = device_ == InputDevice::Touch;
  if (touchControls && touchControls->activeSelf() != touching) touchControls->SetActive(touching);
}

std::string_view InGameMenu::HintsFor(InputDevice device) {
  switch (device) {
    case InputDevice::Gamepad:
      return "[LS] move  [RS] look  [RT] fire  [LT] zoom  [A] jump  [B] crouch  [X] reload  [Y] use  [LB/RB] weapon  [Back] slow-mo  [Start] pause";
    case InputDevice::Touch:
      return "Left stick moves, drag right half to look";
    case InputDevice::KeyboardMouse:
      // Leaves the switch for the keyboard line below, which holds the default keys and not the
      // player's bindings.
      break;
  }
  return "[WASD] move  [Shift] run  [Space] jump  [C] crouch  [LMB] fire  [RMB] zoom  [R] reload  [E] use  [1/2] weapon  [Q] slow-mo  [Esc] pause";
}

void InGameMenu::Update() {
  const Time& t = time();
  if (slowmoFill && slowmoFill->fillAmount() < 1.0f) {
    // Unscaled time keeps the refill independent of slow motion: when the 9 s effect ends, the
    // gauge is back at only about 0.09.
    slowmoFill->set_fillAmount(slowmoFill->fillAmount() + 0.01f * t.unscaledDeltaTime);
  }
  if (fps::PlayerEventHub* hub = fps::PlayerEventHub::Local()) {
    if (ammo) ammo->text = fmt::format("{}/{}", hub->CurrentWeaponAmmo.Get(), hub->CurrentWeaponSpareAmmo.Get());
    const float maxHealth = hub->MaxHealth.Get();
    // A maximum of zero empties the bar instead of dividing by zero; 30 of 120 fills it to 0.25.
    if (healthabar) healthabar->set_fillAmount(maxHealth > 0 ? hub->Health.Get() / maxHealth : 0.0f);
  }
  if (interacting && interact) {
    // Swings between 1.4 and 1.6, about once every 1.26 s of game time.
    const float s = 1.5f + 0.1f * std::cos(5.0f * t.time);
    interact->transform().set_localScale(glm::vec3(s));
  }
  HandOverCrosshair();
  if (input::Input* in = input::InputSystem::Of(engine())) {
    TrackDevice(*in);
    // While the controls list is open, Esc and B are its own (they cancel a rebinding or close it).
    const bool spent = ControlsList::Holding(engine());
    // The branches form one chain, so a frame's input does one thing at most: a press that closes
    // the menu cannot also reopen it or start slow motion.
    if (!spent && pauseButton_ && in->GetButtonDown(pauseButton_)) {
      if (menuPaused_) {
        ResumeGame();
      } else {
        // Does nothing while something else holds the pause, since ToggleMenu returns early then.
        ToggleMenu();
      }
    } else if (!spent && menuPaused_ && cancelButton_ && in->GetButtonDown(cancelButton_)) {
      ResumeGame();  // the pad's B backs out of the menu, as Start does
    } else if (slowButton_ && !fps::GlobalPause::IsPaused() && in->GetButtonDown(slowButton_)) {
      SlowDown();
    }
  }
  // A pause lifted elsewhere (a game-over screen, a scene change) takes the menu with it.
  if (menuPaused_ && !fps::GlobalPause::IsPaused()) {
    // The pause is already gone, so only the menu's own state and panels need to follow. The
    // crosshair comes back on the next Update.
    menuPaused_ = false;
    if (optionsMenu) optionsMenu->SetActive(false);
    if (loadingUI) loadingUI->SetActive(false);
  }
}

void InGameMenu::UpdateText() {
  const GameManager* gm = GameManager::Instance();
  const bool autofire = gm && gm->gss && gm->gss->autofire;
  // The designed alphas are read once, before the loop below can zero them. Reading them again
  // under autofire would record 0 and the labels would never come back.
  if (labels_.empty()) {
    // The labels keep their designed look while the buttons show, and go with them.
    for (const Ref<ui::Image>& image : button) {
      if (!image) continue;
      for (ui::Text* label : image->gameObject().GetComponentsInChildren<ui::Text>(true)) {
        labels_.emplace_back(Ref<ui::Text>(label), label->color.a);
      }
    }
  }
  for (const Ref<ui::Image>& image : button) {
    if (image) image->color = autofire ? glm::vec4(0, 0, 0, 0) : glm::vec4(1, 1, 1, 0.25f);
  }
  for (auto& [label, alpha] : labels_) {
    if (label) label->color.a = autofire ? 0.0f : alpha;
  }
}

// Safe to call repeatedly: putAway_ is non-empty exactly while an image is being held, so a second
// call neither overwrites it nor restores it twice. Callers change interacting or menuPaused_
// first, because the decision is made from them.
void InGameMenu::HandOverCrosshair() {
  fps::PlayerEventHub* hub = fps::PlayerEventHub::Local();
  const bool drawnElsewhere = hub && hub->CrosshairImage.Provided();
  // The player's crosshair is put away while a prompt stands in for it, while the game is paused
  // (this menu, the controls list, a tutorial card) and while the HUD is faded out or gone (a
  // level's clear), as the HUD's own would be.
  const auto* group = GetComponent<ui::CanvasGroup>();
  const bool hudShown = isActiveAndEnabled() && (!group || group->alpha() >= 0.5f);
  const bool away = interacting || menuPaused_ || fps::GlobalPause::IsPaused() || !hudShown;
  if (drawnElsewhere && away && putAway_.empty()) {
    if (std::string shown = hub->CrosshairImage.Get(); !shown.empty()) {
      putAway_ = std::move(shown);
      hub->CrosshairImage.Set("");
    }
  } else if (!away && !putAway_.empty()) {
    // An image set on the hub in the meantime, for example by a weapon change, is kept in
    // preference to the held one.
    if (hub && hub->CrosshairImage.Get().empty()) hub->CrosshairImage.Set(putAway_);
    putAway_.clear();
  }
  // During an interaction the prompt's image belongs to TurnOnInteract; otherwise it is shown only
  // if the hub provides no crosshair.
  if (interacting || !interact) return;
  if (auto* image = interact->GetComponent<ui::Image>(); image && image->enabled() == drawnElsewhere) {
    image->set_enabled(!drawnElsewhere);
  }
}

void InGameMenu::TurnOnInteract(const std::string& text, const std::string& icon) {
  // Set before the hand-over, which reads it to decide that the player's crosshair goes away.
  interacting = true;
  HandOverCrosshair();  // one crosshair on screen: the prompt stands in for the player's
  if (interact) {
    if (auto* image = interact->GetComponent<ui::Image>()) {
      image->sprite = icon;
      image->raycastTarget = true;
      image->set_enabled(true);
    }
  }
  if (interactText) {
    interactText->text = text;
    interactText->gameObject().SetActive(true);
  }
}

void InGameMenu::TurnOffInteract() {
  interacting = false;
  if (interactText) interactText->gameObject().SetActive(false);
  if (interact) {
    if (auto* image = interact->GetComponent<ui::Image>()) {
      image->sprite = crosshair;
      image->raycastTarget = false;
    }
    interact->transform().set_localScale(glm::vec3(kPromptRestScale));
  }
  // Comes last, with interacting already cleared, so the player's crosshair returns and the
  // prompt's image is switched to match.
  HandOverCrosshair();
}

void InGameMenu::ToggleMenu() {
  // Despite its name this only opens the menu; closing goes through ResumeGame. An existing pause,
  // its own or another's, makes it a no-op, so one opening saves once.
  if (fps::GlobalPause::IsPaused()) return;
  if (loadingUI) loadingUI->SetActive(true);
  if (optionsMenu) optionsMenu->SetActive(true);
  fps::GlobalPause::SetPaused(true);
  menuPaused_ = true;
  if (GameManager* gm = GameManager::Instance()) {
    gm->Save();
    ++saves_;
  }
  HandOverCrosshair();
}

void InGameMenu::ResumeGame() {
  // Lifts the global pause even if this menu did not set it, so a direct call resumes from any
  // pause.
  if (menuPaused_ || fps::GlobalPause::IsPaused()) fps::GlobalPause::SetPaused(false);
  menuPaused_ = false;
  if (optionsMenu) optionsMenu->SetActive(false);
  if (loadingUI) loadingUI->SetActive(false);
  HandOverCrosshair();
}

void InGameMenu::Quit() {
  // The pause is lifted first, so the game is not left stopped even when there is no initialiser
  // to quit through.
  fps::GlobalPause::SetPaused(false);
  menuPaused_ = false;
  if (optionsMenu) optionsMenu->SetActive(false);
  if (GameInit* init = GameInit::instance()) {
    init->Quit();
  } else {
    log::Warning("InGameMenu: no level initialiser to quit through");
  }
}

void InGameMenu::SlowDown() {
  // Without a gauge the power is unavailable. Emptying it below also blocks a second use until it
  // is full again, long after the first routine has ended.
  if (!slowmoFill || slowmoFill->fillAmount() < 1.0f) return;
  slowmoFill->set_fillAmount(0.0f);
  if (GameManager* gm = GameManager::Instance()) gm->slowMotion = true;
  fps::GlobalPause::Of(engine()).SetScaleAfterPause(0.1f);
  StartRoutine("BackToNormalTime", BackToNormalTime());
}

Routine InGameMenu::BackToNormalTime() {
  // 90 waits of 0.1 s of real time make 9 s, unaffected by the slowed clock.
  for (int i = 0; i < 90; ++i) co_await RealSeconds{0.1f};
  // Ending during a pause: the game resumes at full speed, and stays stopped until then.
  fps::GlobalPause::Of(engine()).SetScaleAfterPause(1.0f);
  if (GameManager* gm = GameManager::Instance()) gm->slowMotion = false;
}

// Registers the fields and operations under fixed names. `interacting` is left out because it is
// run-time state, set by the prompt methods.
SR_COMPONENT(InGameMenu, InteractionPrompt) {
  type.Field("optionsMenu", &InGameMenu::optionsMenu)
      .Field("interact", &InGameMenu::interact)
      .Field("slowmoFill", &InGameMenu::slowmoFill)
      .Field("ammo", &InGameMenu::ammo)
      .Field("healthabar", &InGameMenu::healthabar)
      .Field("interactText", &InGameMenu::interactText)
      .Field("crosshair", &InGameMenu::crosshair)
      .NamesTexture()
      .Field("loadingUI", &InGameMenu::loadingUI)
      .Field("button", &InGameMenu::button)
      .Field("hints", &InGameMenu::hints)
      .Field("touchControls", &InGameMenu::touchControls);
  type.Operation("ToggleMenu", &InGameMenu::ToggleMenu)
      .Operation("ResumeGame", &InGameMenu::ResumeGame)
      .Operation("Quit", &InGameMenu::Quit)
      .Operation("SlowDown", &InGameMenu::SlowDown)
      .Operation("UpdateText", &InGameMenu::UpdateText)
      .Operation("SetupCam", &InGameMenu::SetupCam);
}

}  // namespace sr::player
