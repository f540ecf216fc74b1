/*
 * Opens and closes the pause menu and keeps it in step with the global pause. paused_ means that
 * this component set the global pause; it changes together with the menu, and Resume lifts the
 * global pause only when it is set.
 */
#include "platform/fps/pause_overlay.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input_system.h"

namespace sr::fps {

void PauseOverlay::Awake() { ShowMenu(false); }

void PauseOverlay::Start() {
  if (input::Input* in = input::InputSystem::Of(engine())) pauseButton_ = in->FindButton("Pause");
}

void PauseOverlay::Update() {
  // A pause lifted elsewhere (a scene change, a test) takes the menu with it.
  if (paused_ && !GlobalPause::IsPaused()) {
    paused_ = false;
    ShowMenu(false);
  }
  const input::Input* in = input::InputSystem::Of(engine());
  // Comes after the check above, so a press in the frame that notices an outside unpause opens the
  // menu again.
  if (in && pauseButton_ && in->GetButtonDown(pauseButton_)) TogglePause();
}

void PauseOverlay::OnDisable() {
  // Otherwise the global pause would stay on after the overlay is gone.
  if (paused_) Resume();
}

void PauseOverlay::TogglePause() {
  if (paused_) {
    Resume();
  } else {
    Pause();
  }
}

void PauseOverlay::Pause() {
  // When something else holds the pause, paused_ stays false, so a later Resume cannot lift that
  // pause.
  if (paused_ || GlobalPause::IsPaused()) return;
  GlobalPause::SetPaused(true);
  paused_ = true;
  ShowMenu(true);
  log::Info("Paused");
}

void PauseOverlay::Resume() {
  if (!paused_) return;
  paused_ = false;
  ShowMenu(false);
  GlobalPause::SetPaused(false);
  log::Info("Resumed");
}

void PauseOverlay::Quit() {
  // Gives up this screen's own pause first, whichever way the exit goes.
  Resume();
  if (!quitScene.empty()) {
    if (engine().scenes().LoadScene(quitScene)) return;
    log::Error("PauseOverlay: the quit scene '{}' is not in the build list; ending the game", quitScene);
  }
  engine().application().RequestQuit();
}

void PauseOverlay::ShowMenu(bool shown) {
  if (menu) menu->SetActive(shown);
}

SR_COMPONENT(PauseOverlay, Component) {
  type.Field("menu", &PauseOverlay::menu).Field("quitScene", &PauseOverlay::quitScene);
  type.Operation("TogglePause", &PauseOverlay::TogglePause)
      .Operation("Pause", &PauseOverlay::Pause)
      .Operation("Resume", &PauseOverlay::Resume)
      .Operation("Quit", &PauseOverlay::Quit);
}

}  // namespace sr::fps
