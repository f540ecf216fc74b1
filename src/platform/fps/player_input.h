#pragma once
// The player's input pass: every frame it reads the engine's named axes and buttons and turns
// them into requests to the hub's activities and into the move and look vectors. The game
// replaces the pass, or single steps of it, by deriving and overriding the virtual steps (its
// touch controls read their own sticks and buttons).
//
// Nothing is read while the global pause or the player's own pause is on, or while gameplay
// input is not allowed; the move and look vectors are then zero.
//
// While it reads (the player plays) it captures the desktop cursor, hidden, so that the mouse
// aims and the left button fires; pausing, gameplay input switched off, touch mode and the
// component going away (a menu scene) give the cursor back.

#include "platform/fps/player_event_hub.h"
#include "platform/input/input.h"

#include <array>
#include <vector>
#include <glm/glm.hpp>

namespace sr::fps {

class PlayerInput : public PlayerComponent {
 public:
  static constexpr int kMaxSmoothSteps = 20;

  // Designer fields.
  glm::vec2 mouseLookSensitivity{5.0f, 5.0f};  ///< Degrees per unit of the look axes.
  int mouseLookSmoothSteps = 10;               ///< Frames averaged. [1, kMaxSmoothSteps]
  float mouseLookSmoothWeight = 0.5f;          ///< Weight of each older frame, 0..1.
  bool mouseLookAcceleration = false;
  float mouseLookAccelerationThreshold = 0.4f;  ///< Raw delta above which looking speeds up.
  bool mouseLookInvert = false;
  float recoilScale = 1.0f;  ///< Share of a shot's recoil strengths that lifts the look, degrees.

  // The smoothed look delta of this frame in degrees (pitch is y); computed once per frame.
  virtual glm::vec2 GetMouseLook();
  // The unsmoothed look axes of this frame.
  virtual glm::vec2 GetMouseLookRaw();
  // What the smoothing of GetMouseLook takes in each frame; the raw axes unless a derived pass
  // adds its own look sources (touch look).
  virtual glm::vec2 LookInput() { return GetMouseLookRaw(); }
  // A recoil kick of one shot, asked for by the shooter through the hub. The default adds it to
  // the look, fading by four fifths each frame.
  virtual void RecoilFire(float x, float y);
  glm::vec2 PendingRecoil() const { return recoil_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool capturingCursor() const { return capturing_; }

 protected:
  void BindToHub(PlayerEventHub& hub) override;
  input::Input* Input() const;

  // The whole pass; the default runs the steps below in this order.
  virtual void InputPass();
  virtual void InputInteract();
  virtual void InputMove();
  virtual void InputRun();
  virtual void InputJump();
  virtual void InputCrouch();
  virtual void InputAttack();
  virtual void InputReload();
  virtual void InputSetWeapon();
  virtual void InputCamera();

  bool Held(input::ButtonId button) const;
  bool Pressed(input::ButtonId button) const;
  // Held, or pressed this frame: a tap pressed and released between two frames still counts.
  bool HeldOrPressed(input::ButtonId button) const;
  float Raw(input::AxisId axis) const;

 private:
  void CaptureCursor(bool capture);

  struct Ids {
    input::AxisId horizontal, vertical, mouseX, mouseY;
    input::ButtonId fire, zoom, run, jump, crouch, reload, interact, next, weapon1, weapon2, thirdPerson;
  };
  Ids ids_;
  std::array<glm::vec2, kMaxSmoothSteps> history_{};
  int lookFrame_ = -1;
  glm::vec2 look_{0.0f};
  glm::vec2 recoil_{0.0f};
  bool capturing_ = false;
  bool wasPlaying_ = true;      ///< The last pass read input.
  bool ignorePresses_ = false;  ///< This pass is the first after a pause.
  // Buttons pressed during a pause and still held (the pad's A that pressed Resume): they do
  // nothing until let go, or the press that closed the menu would also jump.
  std::vector<int> heldThroughResume_;
};

}  // namespace sr::fps
