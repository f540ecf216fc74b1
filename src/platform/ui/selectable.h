#pragma once
// The base of the widgets a player operates (buttons, toggles, sliders, drop-down lists): it
// takes presses only while interactable (its own flag and every canvas group above it), takes
// part in game-pad navigation, and tints its target graphic by state.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_handlers.h"

#include <glm/glm.hpp>

namespace sr::ui {

class Graphic;
class UiSystem;

enum class MoveDirection { Left, Right, Up, Down };

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  Selectable();
  ~Selectable() override;

  // ---- Designer fields ----
  bool interactable = true;
  Ref<Graphic> targetGraphic;  ///< Tinted by state; the graphic on this object when not set.
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Its own flag, the canvas groups above it, and active and enabled.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }
  // Whether it is the UI system's selected widget.
  bool selected() const;
  // Makes it the selected widget of game-pad navigation.
  void Select();
  // The colour its target graphic is tinted with now.
  glm::vec4 StateColor() const;

  // Game-pad submit while selected (the UI system checks interactable first).
  virtual void OnSubmit() {}
  // A navigation move while selected; true when the widget used it itself (a slider's value),
  // false to let the selection move on.
  virtual bool OnMove(MoveDirection /*direction*/) { return false; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  void Awake() override;
  void OnDisable() override;

 protected:
  UiSystem* system() const;

 private:
  bool pressed_ = false;
};

}  // namespace sr::ui
