#pragma once
// InGameMenu: the level's HUD and pause menu.
//
// Every frame it shows the ammunition ("12/60": rounds loaded / spare rounds), fills the health
// bar and the slow-motion gauge (refilling over 100 s of real time, whatever the time scale or
// the pause), and pulses the interaction prompt while one is up. The slow-motion power, used
// at a full gauge, runs the game at 0.1 for 9 s of real time and ends at scale 1. The pause
// button shows the pause menu and saves once; Resume (or the pad's Start or B) hides it; Quit
// saves and leaves for the main menu. The fire buttons (and their labels) are hidden while
// autofire fires for the player. The prompt's crosshair is drawn only while no crosshair
// component draws the player's crosshair; that one is put away (the player hub's crosshair
// image is cleared) while a prompt stands in for it, while the pause menu is up and while the
// HUD is faded out or gone, and comes back after.
// The hint line names the keys or pad buttons of the device last used; the on-screen controls
// show only while the player plays by touch.

#include "core/interaction_prompt.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace sr::player {

// The device the player used last: what the hint line shows glyphs for.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

class InGameMenu final : public InteractionPrompt {
 public:
  // ---- Designer fields ----
  Ref<GameObject> optionsMenu;
  Ref<GameObject> interact;       ///< The prompt; carries an Image showing `crosshair`.
  Ref<ui::Image> slowmoFill;
  Ref<ui::Text> ammo;
  Ref<ui::Image> healthabar;
  Ref<ui::Text> interactText;
  std::string crosshair;          ///< Texture of the prompt when no interaction is offered.
  bool interacting = false;
  Ref<GameObject> loadingUI;
  std::vector<Ref<ui::Image>> button;  ///< The on-screen fire buttons.
  Ref<ui::Text> hints;            ///< The control hints line (optional).
  Ref<GameObject> touchControls;  ///< The on-screen sticks and buttons (optional).

  void ToggleMenu();
  void ResumeGame();
  void Quit();
  void SlowDown();
  void UpdateText();
  void SetupCam();
  void TurnOnInteract(const std::string& text, const std::string& icon) override;
  void TurnOffInteract() override;

  bool paused() const { return menuPaused_; }
  int saves() const { return saves_; }
  InputDevice device() const { return device_; }
  static std::string_view HintsFor(InputDevice device);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  // Losing the focus (another window, the phone's home button) pauses the level under the
  // menu, so the player comes back to a game that waited; after a clear nothing opens.
  void OnApplicationFocus(bool focused) override;

 private:
  Routine BackToNormalTime();
  void TrackDevice(const input::Input& in);
  void HandOverCrosshair();

  input::ButtonId pauseButton_;
  input::ButtonId cancelButton_;
  input::ButtonId slowButton_;
  bool menuPaused_ = false;
  int saves_ = 0;
  InputDevice device_ = InputDevice::KeyboardMouse;
  std::string keyHints_;        ///< The keyboard hint line for the bindings of keyHintsRevision_.
  int keyHintsRevision_ = -1;
  std::string putAway_;  ///< The player's crosshair image while a prompt stands in for it.
  std::vector<std::pair<Ref<ui::Text>, float>> labels_;  ///< Fire-button labels, designed alpha.
};

}  // namespace sr::player
