#pragma once
// ControlsList: the controls as a list, one row per action: its name, its keyboard or mouse key
// (a button) and its pad button. Clicking a key starts a rebinding: the next key or mouse button
// pressed becomes the action's key; Esc cancels. A key another action already has is swapped
// (that action takes the old key), a key kept for the menus is refused, and a line under the
// list says which. "Reset to defaults" puts the designed keys back. Esc or the pad's B, with
// no rebinding waiting, closes the list as its BACK does. Every change applies to the input map
// at once and is written to settings.json when the list closes.
//
// The rows are built from the bindable actions when the list starts, under `rows`.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/input/key.h"
#include "platform/ui/text.h"

#include <optional>
#include <string>
#include <vector>

namespace sr::player {

class ControlsList final : public Component {
 public:
  // ---- Designer fields ----
  Ref<GameObject> rows;     ///< The object the rows are built under (a RectLayout), top left first.
  Ref<ui::Text> message;    ///< What the last rebinding did, or the prompt while one waits.
  int rowsPerColumn = 8;
  float rowHeight = 34.0f;     ///< Canvas units.
  float columnWidth = 470.0f;  ///< Canvas units.

  // Bound to the reset button.
  void ResetToDefaults();
  // Starts a rebinding of the action at `index` of BindableActions(); the row's button calls it.
  void BeginRebind(int index);
  void CancelRebind();
  // Binds the action being rebound to `key`, as a key press during the rebinding does.
  void Bind(input::Key key);

  // The action waiting for a key (an index into BindableActions()), if any.
  std::optional<int> rebinding() const { return rebinding_; }
  // True while any list waits for a key, and through the frame its wait ended, so that the
  // key that ended it (Esc above all) does nothing else that frame.
  static bool Capturing(const Engine& engine);
  // Capturing, or a list is open: Esc and B belong to the list (it closes on them).
  static bool Holding(const Engine& engine);
  // Makes Capturing true for the rest of this frame: a key that closed something is used up.
  static void ClaimKeysThisFrame(const Engine& engine);

  // The text shown on an action's key button and beside it (its pad button), for tests.
  std::string KeyText(int index) const;
  std::string PadText(int index) const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Row {
    Ref<ui::Text> key;
    Ref<ui::Text> pad;
  };
  void BuildRows();
  void ShowKeys();
  void EndCapture();
  void Say(std::string text);

  std::vector<Row> rows_;
  std::optional<int> rebinding_;
  int startedFrame_ = -1;  ///< The frame the rebinding began: the click that began it is no key.
  bool dirty_ = false;
};

}  // namespace sr::player
