#pragma once
// A value between `minValue` and `maxValue`, set by pressing or dragging along the slider's
// rectangle, by game-pad moves along its direction while selected, or by code. A change raises
// `onValueChanged` with the new value, once per real change. `fillRect` and `handleRect` (if
// set) are re-anchored to show the value.

#include "platform/ui/selectable.h"
#include "platform/ui/ui_fields.h"
#include "platform/ui/value_changed_event.h"

namespace sr::ui {

class RectLayout;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public PointerDragHandler {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // The value kept within [minValue, maxValue], rounded when `wholeNumbers`.
  float value() const;
  void set_value(float value);
  void SetValueWithoutNotify(float value);
  // The value as a fraction of the range, 0..1.
  float normalizedValue() const;
  void set_normalizedValue(float fraction);
  // Changing the range or rounding re-applies them to the value (and notifies if it changes).
  void set_minValue(float min);
  void set_maxValue(float max);
  void set_wholeNumbers(bool whole);

  // ---- Designer fields ----
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectLayout> fillRect;
  Ref<RectLayout> handleRect;
  ValueChangedEvent<float> onValueChanged;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;
  bool OnMove(MoveDirection direction) override;
  void Awake() override;

 private:
  friend struct UiFields<Slider>;
  float Constrain(float value) const;
  void Set(float value, bool notify);
  // Stores `value` within the current range; `shown` is what the slider showed before.
  void Apply(float value, float shown, bool notify);
  void SetFromPointer(glm::vec2 position);
  void UpdateVisuals();
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace sr::ui
