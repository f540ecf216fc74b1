#pragma once
// A drop-down list: shows the chosen option in `captionText`; a click (or a submit) opens the
// list of options below it, drawn on top of all UI; a click on an option chooses it and closes
// the list, a click anywhere else only closes it. While the list is open and the drop-down is
// selected, game-pad up and down move through the options and submit chooses one. Choosing an
// option (or setting `value` from code) raises `onValueChanged` with the index, once per real
// change.

#include "platform/ui/draw_list.h"
#include "platform/ui/rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_fields.h"
#include "platform/ui/value_changed_event.h"

#include <string>
#include <vector>

namespace sr::ui {

class Text;

class Dropdown final : public Selectable, public PointerClickHandler {
 public:
  // The chosen option's index, within the options (0 when there are none).
  int value() const;
  void set_value(int index);
  void SetValueWithoutNotify(int index);
  // Shows the chosen option's text in the caption (after code changes `options`).
  void RefreshShownValue();

  bool expanded() const { return expanded_; }
  void Show();
  void Hide();
  // The screen rectangle of option `index` while the list is open; the option under `point`,
  // or -1.
  Rect OptionRect(int index) const;
  int OptionAt(glm::vec2 point) const;
  int highlighted() const { return highlighted_; }

  // ---- Designer fields ----
  std::vector<std::string> options;
  Ref<Text> captionText;
  ValueChangedEvent<int> onValueChanged;
  glm::vec4 optionColor{1.0f};                        ///< Background of an option row.
  glm::vec4 highlightColor{0.78f, 0.86f, 1.0f, 1.0f};  ///< The row under game-pad focus, and the chosen one.
  glm::vec4 optionTextColor{0.2f, 0.2f, 0.2f, 1.0f};
  int optionFontSize = 14;  ///< Canvas units.

  void OnPointerClick(const PointerEvent& event) override;
  void OnSubmit() override;
  bool OnMove(MoveDirection direction) override;
  void Awake() override;
  void OnDisable() override;

  // The open list, for the UI system's draw list.
  void DrawOptions(DrawList& out) const;

 private:
  friend struct UiFields<Dropdown>;
  void Set(int index, bool notify);
  int value_ = 0;
  bool expanded_ = false;
  int highlighted_ = 0;
};

}  // namespace sr::ui
