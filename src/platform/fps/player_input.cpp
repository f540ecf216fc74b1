/*
 * Turns the state of named axes and buttons into hub requests, one pass per Update. Start resolves
 * the names to ids; InputPass then decides whether the player is playing, sets the cursor, works
 * out which presses to ignore, and runs the steps. The steps read input through Held, Pressed and
 * Raw, so the filtering in ignorePresses_ and heldThroughResume_ has to be settled before they
 * run. Recoil takes a separate path: the hub calls RecoilFire, which collects it in recoil_ until
 * GetMouseLook adds it to the look.
 */
#include "platform/fps/player_input.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

namespace sr::fps {

// Looked up on each call instead of being stored. The result can be null, which the readers below
// treat as no input.
input::Input* PlayerInput::Input() const {
  return input::InputSystem::Of(engine());
}

void PlayerInput::Start() {
  input::Input* in = Input();
  if (!in) return;
  ids_.horizontal = in->FindAxis("Horizontal");
  ids_.vertical = in->FindAxis("Vertical");
  ids_.mouseX = in->FindAxis("Mouse X");
  ids_.mouseY = in->FindAxis("Mouse Y");
  ids_.fire = in->FindButton("Fire1");
  ids_.zoom = in->FindButton("Fire2");
  ids_.run = in->FindButton("Run");
  ids_.jump = in->FindButton("Jump");
  ids_.crouch = in->FindButton("Crouch");
  ids_.reload = in->FindButton("Reload");
  ids_.interact = in->FindButton("Interact");
  ids_.next = in->FindButton("NextWeapon");
  ids_.weapon1 = in->FindButton("Weapon1");
  ids_.weapon2 = in->FindButton("Weapon2");
  ids_.thirdPerson = in->FindButton("Toggle3rdPerson");
}

// A button in heldThroughResume_ reads as up, although it is physically down, until InputPass sees
// it released and drops it from the list.
bool PlayerInput::Held(input::ButtonId button) const {
  const input::Input* in = Input();
  if (!in || !button || !in->GetButton(button)) return false;
  return std::find(heldThroughResume_.begin(), heldThroughResume_.end(), button.index) == heldThroughResume_.end();
}
bool PlayerInput::HeldOrPressed(input::ButtonId button) const { return Held(button) || Pressed(button); }
// Depends on ignorePresses_, which InputPass sets before it runs the steps.
bool PlayerInput::Pressed(input::ButtonId button) const {
  const input::Input* in = Input();
  return in && button && !ignorePresses_ && in->GetButtonDown(button);
}
float PlayerInput::Raw(input::AxisId axis) const {
  const input::Input* in = Input();
  return in && axis ? in->GetAxisRaw(axis) : 0.0f;
}

void PlayerInput::BindToHub(PlayerEventHub& hub) {
  // Goes through the virtual RecoilFire, so a derived pass can replace the kick without binding
  // again.
  hub.RecoilKick.Listen(this, [this](float x, float y) { RecoilFire(x, y); });
}

void PlayerInput::Update() { InputPass(); }

void PlayerInput::OnDisable() {
  // No pass runs while the component is disabled, so the cursor has to be given back here.
  CaptureCursor(false);
  PlayerComponent::OnDisable();
}

void PlayerInput::CaptureCursor(bool capture) {
  // Lets just the changes through to the input. capturing_ is updated after the null check, so a
  // request made without an input is tried again by the next pass.
  if (capture == capturing_) return;
  input::Input* in = Input();
  if (!in) return;
  capturing_ = capture;
  in->SetCursorLocked(capture);
  in->SetCursorVisible(!capture);
}

void PlayerInput::InputPass() {
  PlayerEventHub* h = hub();
  if (!h) return;
  // Fades before the playing check, so recoil also dies away during a pause. A kick of 1 goes 0.2,
  // 0.04, 0.008 and so on, and falls under the 1e-4 cut-off on the sixth pass, where it becomes
  // exactly zero.
  recoil_ *= 0.2f;
  if (std::abs(recoil_.x) < 1e-4f && std::abs(recoil_.y) < 1e-4f) recoil_ = glm::vec2(0.0f);
  // Input() is part of the condition, so the next line may dereference it once playing is true.
  const bool playing = !GlobalPause::IsPaused() && !h->Pause.Get() && h->InputAllowed.Get() && Input();
  CaptureCursor(playing && !Input()->TouchMode());
  // The frame play resumes in, a press belongs to what resumed it (a click on a pause menu's
  // button), not to the game: only held buttons act.
  ignorePresses_ = !wasPlaying_;
  // Must come after ignorePresses_ has read the previous pass's value. As wasPlaying_ starts true,
  // the very first pass does not count as a resume.
  wasPlaying_ = playing;
  if (const input::Input* in = Input()) {
    // A menu that lifted the pause earlier in this frame acted on this frame's presses.
    const bool paused = GlobalPause::IsPaused();
    const bool resumedThisFrame = GlobalPause::Of(engine()).resumedAt() == time().frameCount;
    if (paused || (ignorePresses_ && resumedThisFrame)) {
      for (int i = 0; i < static_cast<int>(in->map().buttons.size()); ++i) {
        // An index may be entered twice; the search in Held and the erase below cope with that.
        if (in->GetButtonDown(input::ButtonId{i})) heldThroughResume_.push_back(i);
      }
    }
    // Runs while playing too, so a button let go after the resume works again from its next press.
    std::erase_if(heldThroughResume_, [in](int i) { return !in->GetButton(input::ButtonId{i}); });
  }
  // Clears the vectors but sends the activities neither start nor stop requests; those follow
  // again in the next playing pass.
  if (!playing) {
    h->InputMoveVector.Set(glm::vec2(0.0f));
    h->InputSmoothLook.Set(glm::vec2(0.0f));
    h->InputRawLook.Set(glm::vec2(0.0f));
    return;
  }
  InputInteract();
  InputMove();
  InputRun();
  InputJump();
  InputCrouch();
  InputAttack();
  InputReload();
  InputSetWeapon();
  InputCamera();
  // The look is read after the steps, so a kick added during InputAttack is in this frame's look
  // at full strength, unless something asked for GetMouseLook earlier in the frame.
  h->InputSmoothLook.Set(GetMouseLook());
  h->InputRawLook.Set(GetMouseLookRaw());
}

void PlayerInput::InputInteract() {
  // Start is requested on every pass while the button is down, not just on the press, and stop on
  // every pass while it is up.
  if (HeldOrPressed(ids_.interact)) {
    hub()->Interact.TryStart();
  } else {
    hub()->Interact.TryStop();
  }
}

void PlayerInput::InputMove() {
  glm::vec2 move(Raw(ids_.horizontal), Raw(ids_.vertical));
  // Keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71), while a half-tilted
  // stick at (0.5, 0) keeps its smaller value.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  hub()->InputMoveVector.Set(move);
  hub()->InputClimbVector.Set(move.y);
}

void PlayerInput::InputRun() {
  // Uses Held alone, so a tap that begins and ends between two frames does not start a run.
  if (Held(ids_.run)) {
    hub()->Run.TryStart();
  } else {
    hub()->Run.TryStop();
  }
}

void PlayerInput::InputJump() {
  if (HeldOrPressed(ids_.jump)) {
    hub()->Jump.TryStart();
  } else {
    hub()->Jump.TryStop();
  }
}

void PlayerInput::InputCrouch() {
  if (Held(ids_.crouch)) {
    hub()->Crouch.TryStart();
  } else {
    hub()->Crouch.TryStop();
  }
}

void PlayerInput::InputAttack() {
  if (HeldOrPressed(ids_.fire)) {
    hub()->Attack.TryStart();
  } else {
    hub()->Attack.TryStop();
  }
}

void PlayerInput::InputReload() {
  if (Pressed(ids_.reload)) hub()->Reload.TryStart();
}

void PlayerInput::InputSetWeapon() {
  // Slots count from 0. If several of these buttons go down in one frame, the first match wins and
  // the others are dropped.
  if (Pressed(ids_.weapon1)) {
    hub()->SwitchWeapon.TryStart(0);
  } else if (Pressed(ids_.weapon2)) {
    hub()->SwitchWeapon.TryStart(1);
  } else if (Pressed(ids_.next)) {
    hub()->SwitchWeapon.TryStart();
  }
}

void PlayerInput::InputCamera() {
  if (Held(ids_.zoom)) {
    hub()->Zoom.TryStart();
  } else {
    hub()->Zoom.TryStop();
  }
  if (Pressed(ids_.thirdPerson)) hub()->ToggleThirdPerson.Send();
}

glm::vec2 PlayerInput::GetMouseLookRaw() { return {Raw(ids_.mouseX), Raw(ids_.mouseY)}; }

glm::vec2 PlayerInput::GetMouseLook() {
  const int frame = time().frameCount;
  // A second call in the same frame must not push the history again, or that frame's input would
  // be counted twice.
  if (frame == lookFrame_) return look_;
  lookFrame_ = frame;

  // A weighted average of the last frames: each older frame counts `weight` times the one after.
  const int steps = std::clamp(mouseLookSmoothSteps, 1, kMaxSmoothSteps);
  // Shifts every entry one place older; the oldest wraps round to index 0, where the new input
  // overwrites it.
  std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
  history_[0] = LookInput();
  glm::vec2 sum(0.0f);
  float weights = 0;
  float weight = 1;
  const float falloff = std::clamp(mouseLookSmoothWeight, 0.0f, 1.0f);
  // With 3 steps and a weight of 0.5 the weights are 1, 0.5 and 0.25, summing to 1.75. A single
  // input of 7 then gives 4, 2 and 1 over three frames, so the total turn is kept. The first
  // weight is 1, so the division below never meets zero.
  for (int i = 0; i < steps; ++i) {
    sum += history_[i] * weight;
    weights += weight;
    weight *= falloff;
  }
  glm::vec2 look = sum / weights;
  // Judged by the unsmoothed input. At a threshold of 0.4 an input of 0.8 doubles the look, and
  // one just above the threshold barely changes it, so there is no jump.
  if (mouseLookAcceleration && glm::length(history_[0]) > mouseLookAccelerationThreshold) {
    look *= glm::length(history_[0]) / std::max(mouseLookAccelerationThreshold, 1e-3f);
  }
  look *= mouseLookSensitivity;
  if (mouseLookInvert) look.y = -look.y;
  // Added after sensitivity and inversion, so neither of them alters the kick.
  look += recoil_;
  look_ = look;
  return look_;
}

void PlayerInput::RecoilFire(float x, float y) { recoil_ += glm::vec2(x, y) * recoilScale; }

SR_COMPONENT(PlayerInput, PlayerComponent) {
  type.Field("mouseLookSensitivity", &PlayerInput::mouseLookSensitivity)
      .Field("mouseLookSmoothSteps", &PlayerInput::mouseLookSmoothSteps)
      .Field("mouseLookSmoothWeight", &PlayerInput::mouseLookSmoothWeight)
      .Field("mouseLookAcceleration", &PlayerInput::mouseLookAcceleration)
      .Field("mouseLookAccelerationThreshold", &PlayerInput::mouseLookAccelerationThreshold)
      .Field("mouseLookInvert", &PlayerInput::mouseLookInvert)
      .Field("recoilScale", &PlayerInput::recoilScale);
}

}  // namespace sr::fps
