/*
 * Keeps a chosen option index, shows its text in a caption and opens a list of rows below the
 * control. Show and Hide also tell the UI system which dropdown is expanded. While the list is
 * open, moves change only the highlight, and a submit turns the highlight into the value. Value
 * changes go through Set, which clamps, updates the caption and then notifies.
 */
#include "platform/ui/dropdown.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace sr::ui {

template <>
struct UiFields<Dropdown> {
  static void Declare(TypeBuilder<Dropdown>& type) {
    type.Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value_)
        .Field("captionText", &Dropdown::captionText)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Field("optionColor", &Dropdown::optionColor)
        .Field("highlightColor", &Dropdown::highlightColor)
        .Field("optionTextColor", &Dropdown::optionTextColor)
        .Field("optionFontSize", &Dropdown::optionFontSize);
  }
};

SR_COMPONENT(Dropdown, Selectable) { UiFields<Dropdown>::Declare(type); }

int Dropdown::value() const {
  // std::clamp needs its upper bound not below the lower one, and an empty list would make it -1.
  if (options.empty()) return 0;
  return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::set_value(int index) { Set(index, true); }

void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
  const int shown = value();
  value_ = index;
  const int next = value();
  value_ = next;
  RefreshShownValue();
  // Compares clamped values: with three options and 2 shown, setting 9 gives 2 again and notifies
  // no one. value_ and the caption are already updated when listeners run.
  if (next != shown && notify) onValueChanged.Invoke(next);
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) caption->text = options.empty() ? std::string() : options[value()];
}

void Dropdown::Show() {
  if (expanded_ || options.empty()) return;
  expanded_ = true;
  highlighted_ = value();
  if (UiSystem* ui = system()) ui->SetExpanded(this);
}

void Dropdown::Hide() {
  if (!expanded_) return;
  expanded_ = false;
  // Clears the UI system's entry only if it is still this one, so another open dropdown is not
  // closed by mistake.
  if (UiSystem* ui = system(); ui && ui->expanded() == this) ui->SetExpanded(nullptr);
}

Rect Dropdown::OptionRect(int index) const {
  const Rect own = ScreenRectOf(gameObject());
  const float height = own.height();
  // Rows are as tall as the control and stack downwards, with y pointing up: for a bottom edge at
  // 400 and a height of 40, option 0 spans 360 to 400 and option 1 spans 320 to 360.
  return {{own.min.x, own.min.y - height * static_cast<float>(index + 1)},
          {own.max.x, own.min.y - height * static_cast<float>(index)}};
}

int Dropdown::OptionAt(glm::vec2 point) const {
  if (!expanded_) return -1;
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    if (OptionRect(i).Contains(point)) return i;
  }
  return -1;
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (expanded_) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::OnSubmit() {
  if (!expanded_) {
    Show();
    return;
  }
  const int chosen = highlighted_;
  // Closed before the value is set, so listeners run with the list already collapsed.
  Hide();
  set_value(chosen);
}

bool Dropdown::OnMove(MoveDirection direction) {
  if (!expanded_) return false;
  const int last = static_cast<int>(options.size()) - 1;
  if (direction == MoveDirection::Up) highlighted_ = std::max(0, highlighted_ - 1);
  if (direction == MoveDirection::Down) highlighted_ = std::min(last, highlighted_ + 1);
  // An open list keeps the selection until it closes.
  return true;
}

void Dropdown::Awake() {
  Selectable::Awake();
  // Stores a loaded index back in range, without notifying listeners.
  value_ = value();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // Otherwise the UI system would go on holding a disabled dropdown as the expanded one.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::DrawOptions(DrawList& out) const {
  const auto placement = PlacementOf(gameObject());
  // Row rectangles are already in pixels, but the font size is in canvas units: size 14 at scale 2
  // draws at 28.
  const float scale = placement && placement->canvas ? placement->canvas->scaleFactor() : 1.0f;
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    DrawCommand row;
    row.kind = DrawCommand::Kind::Texture;
    row.rect = OptionRect(i);
    row.color = i == highlighted_ ? highlightColor : optionColor;
    // The background goes in before its label, as the list is drawn back to front.
    out.push_back(row);

    DrawCommand label;
    label.kind = DrawCommand::Kind::Text;
    label.rect = row.rect;
    label.color = optionTextColor;
    label.text = options[i];
    label.fontSize = static_cast<float>(optionFontSize) * scale;
    label.alignment = TextAnchor::MiddleLeft;
    out.push_back(std::move(label));
  }
}

}  // namespace sr::ui
