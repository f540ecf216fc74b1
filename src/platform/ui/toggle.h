#pragma once
// An on/off switch. Setting the value (by a click, a submit or code) raises `onValueChanged`
// with the new value, once, and only when it differs from what the toggle showed; the handlers
// run inside the call that changed it. Data sets the first value without raising anything.

#include "platform/ui/selectable.h"
#include "platform/ui/ui_fields.h"
#include "platform/ui/value_changed_event.h"

namespace sr::ui {

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // ---- Designer fields ----
  Ref<ToggleGroup> group;       ///< At most one toggle of a group is on.
  Ref<Graphic> graphic;         ///< The check mark: enabled while on.
  ValueChangedEvent<bool> onValueChanged;

  void OnPointerClick(const PointerEvent& event) override;
  void OnSubmit() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct UiFields<Toggle>;
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UserFlip();
  bool isOn_ = false;
};

// Toggles that exclude one another: turning one on turns the others off.
class ToggleGroup final : public Component {
 public:
  ToggleGroup();

  // ---- Designer fields ----
  bool allowSwitchOff = false;  ///< Off: a click on the toggle that is on leaves it on.

  bool AnyTogglesOn() const;

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void TurnOthersOff(Toggle& on);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace sr::ui
