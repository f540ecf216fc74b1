#pragma once
// On-screen controls read by name: sticks, touch pads and buttons laid out in data as UI objects
// (each carries a RectLayout under the HUD canvas and a TouchControl naming it).
//
// A control takes the first finger that goes down inside its rectangle and keeps it until the
// finger lifts:
//   Stick     axes "Horizontal" and "Vertical": the finger's offset from the rectangle's centre
//             over its half size, inside the unit circle; the `knob` child follows the finger.
//   Touchpad  axes "Mouse X" and "Mouse Y": the finger's motion this frame, 0.1 per pixel (as the
//             mouse's look axes read), and only while the finger stays inside the pad.
//   Button    held while its finger is down; pressed in the frame the finger went down.
// A control on an inactive object, or one whose object is disabled, reads nothing. On the
// desktop the mouse stands in for a finger in touch mode (the device source reports it so).
//
// Readers look controls up once (`TouchControls::Find`) and keep the handle; reads are fresh
// for the input frame whatever the order of the components' updates.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace sr::touch {

enum class ControlKind { Button, Stick, Touchpad };

class TouchControl final : public Component {
 public:
  // ---- Designer fields ----
  std::string controlName;  ///< "Joystick0", "Touchpad0", "Attack", ...
  ControlKind kind = ControlKind::Button;
  Ref<GameObject> knob;     ///< A stick's thumb, moved to the finger (optional).
  float lookScale = 0.1f;   ///< A touch pad's axis units per pixel of motion.

  // "Horizontal"/"Vertical" of a stick, "Mouse X"/"Mouse Y" of a pad; 0 for anything else.
  float GetAxis(std::string_view axis);
  glm::vec2 Value();      ///< The stick's position or the pad's motion this frame.
  bool GetButton();       ///< A finger is on the control.
  bool GetButtonDown();   ///< The finger went down this frame.
  int finger() const { return finger_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override { Refresh(); }

 private:
  void Refresh();
  void Release();

  int frame_ = -2;
  int finger_ = -1;
  bool pressed_ = false;
  glm::vec2 value_{0.0f};
};

// The live controls by name.
class TouchControls {
 public:
  // The active and enabled control of that name, else any control of that name; empty when
  // none (a later lookup may find one). The answer is kept until a control is made, destroyed,
  // enabled or disabled; a control renamed after it was found is not noticed.
  static Ref<TouchControl> Find(std::string_view name);
  // Reads through a handle that is refreshed when its control goes away.
  static float Axis(Ref<TouchControl>& control, std::string_view name, std::string_view axis);
  static bool Button(Ref<TouchControl>& control, std::string_view name);
  static bool ButtonDown(Ref<TouchControl>& control, std::string_view name);
};

}  // namespace sr::touch
