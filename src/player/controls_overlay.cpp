#include "player/controls_overlay.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input_system.h"
#include "player/controls_list.h"
#include "player/settings_menu.h"

namespace sr::player {

void ControlsOverlay::Start() {
  SettingsMenu::EnsureLoaded(engine());
  if (panel) panel->SetActive(false);
  if (input::Input* in = input::InputSystem::Of(engine())) {
    controls_ = in->FindButton("Controls");
  }
}

void ControlsOverlay::Open() {
  if (open_ || fps::GlobalPause::IsPaused()) return;
  open_ = true;
  if (panel) panel->SetActive(true);
  fps::GlobalPause::SetPaused(true);
}

void ControlsOverlay::Close() {
  if (!open_) return;
  open_ = false;
  if (panel) panel->SetActive(false);
  fps::GlobalPause::SetPaused(false);
}

void ControlsOverlay::Toggle() {
  if (open_) {
    Close();
  } else {
    Open();
  }
}

void ControlsOverlay::OnDisable() { Close(); }

void ControlsOverlay::Update() {
  // A pause lifted elsewhere (a scene change, the game-over screen) takes the overlay with it;
  // the list's own BACK closes it as a whole.
  if (open_ && !fps::GlobalPause::IsPaused()) {
    open_ = false;
    if (panel) panel->SetActive(false);
  }
  if (open_ && (!panel || !panel->activeSelf())) Close();
  // Esc closes the list itself (and so the overlay, next frame); a rebinding takes every key.
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || ControlsList::Capturing(engine())) return;
  if (controls_ && in->GetButtonDown(controls_)) {
    Toggle();
    ControlsList::ClaimKeysThisFrame(engine());
  }
}

SR_COMPONENT(ControlsOverlay, Component) {
  type.Field("panel", &ControlsOverlay::panel);
  type.Operation("Toggle", &ControlsOverlay::Toggle).Operation("Close", &ControlsOverlay::Close);
}

}  // namespace sr::player
