/*
 * Holds a number within a range and lets pointers, directional moves and code change it. The
 * setters, SetFromPointer and OnMove all end in Apply, which stores the constrained value,
 * re-anchors the fill and handle, and only then raises the event if the result differs from what
 * was shown before. Awake constrains and draws the loaded value without raising anything.
 */
#include "platform/ui/slider.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/ui/rect_layout.h"

#include <algorithm>
#include <cmath>

namespace sr::ui {

SR_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3});

template <>
struct UiFields<Slider> {
  static void Declare(TypeBuilder<Slider>& type) {
    type.Field("minValue", &Slider::min_)
        .Field("maxValue", &Slider::max_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
  }
};

SR_COMPONENT(Slider, Selectable) { UiFields<Slider>::Declare(type); }

namespace {

bool Vertical(SliderDirection direction) {
  return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
}

bool Reversed(SliderDirection direction) {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

}  // namespace

float Slider::Constrain(float value) const {
  // std::clamp needs low <= high, and the bounds may be set in either order.
  const float low = std::min(min_, max_);
  const float high = std::max(min_, max_);
  float constrained = std::clamp(value, low, high);
  if (wholeNumbers_) constrained = std::round(constrained);
  return constrained;
}

float Slider::value() const { return Constrain(value_); }

void Slider::set_value(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (max_ == min_) return 0.0f;
  return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float fraction) { set_value(min_ + (max_ - min_) * fraction); }

void Slider::set_minValue(float min) {
  // Read before the bound changes, because value() constrains with the current bounds. With 8 in
  // 0..10, set_maxValue(5) passes 8 as shown, stores 5 and notifies.
  const float shown = value();
  min_ = min;
  Apply(value_, shown, true);
}

void Slider::set_maxValue(float max) {
  const float shown = value();
  max_ = max;
  Apply(value_, shown, true);
}

void Slider::set_wholeNumbers(bool whole) {
  const float shown = value();
  wholeNumbers_ = whole;
  Apply(value_, shown, true);
}

void Slider::Set(float value, bool notify) {
  // NaN would pass through std::clamp unchanged and be stored.
  if (!std::isfinite(value)) return;
  Apply(value, this->value(), notify);
}

void Slider::Apply(float value, float shown, bool notify) {
  const float next = Constrain(value);
  value_ = next;
  // Runs before the event, so handlers find the slider already redrawn.
  UpdateVisuals();
  if (next != shown && notify) onValueChanged.Invoke(next);
}

void Slider::SetFromPointer(glm::vec2 position) {
  const Rect rect = ScreenRectOf(gameObject());
  const int axis = Vertical(direction) ? 1 : 0;
  const float length = rect.size()[axis];
  if (length <= 0.0f) return;
  // In a rectangle from x 10 to 110, a press at 30 gives 0.2, or 0.8 when reversed.
  float fraction = std::clamp((position[axis] - rect.min[axis]) / length, 0.0f, 1.0f);
  if (Reversed(direction)) fraction = 1.0f - fraction;
  set_normalizedValue(fraction);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnPointerDrag(const PointerEvent& event) {
  if (IsInteractable() && pressed()) SetFromPointer(event.position);
}

bool Slider::OnMove(MoveDirection move) {
  const bool alongSlider = Vertical(direction) ? (move == MoveDirection::Up || move == MoveDirection::Down)
                                               : (move == MoveDirection::Left || move == MoveDirection::Right);
  // False lets UiSystem::Move look for a neighbouring widget instead.
  if (!alongSlider || !IsInteractable()) return false;
  bool increase = move == MoveDirection::Right || move == MoveDirection::Up;
  if (Reversed(direction)) increase = !increase;
  // A tenth of a small whole-number range would round straight back: 0.3 in 0..3 never leaves 0.
  const float step = wholeNumbers_ ? 1.0f : (max_ - min_) * 0.1f;
  set_value(value() + (increase ? step : -step));
  return true;
}

void Slider::Awake() {
  Selectable::Awake();
  value_ = Constrain(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = Vertical(direction) ? 1 : 0;
  const float shown = Reversed(direction) ? 1.0f - normalizedValue() : normalizedValue();
  if (RectLayout* fill = fillRect.get()) {
    // A reversed fill grows from the far end: a fraction of 0.25 gives shown 0.75, so the fill
    // spans 0.75 to 1.
    fill->anchorMin[axis] = Reversed(direction) ? shown : 0.0f;
    fill->anchorMax[axis] = Reversed(direction) ? 1.0f : shown;
  }
  if (RectLayout* handle = handleRect.get()) {
    handle->anchorMin[axis] = shown;
    handle->anchorMax[axis] = shown;
  }
}

}  // namespace sr::ui
