#pragma once
// MenuSelection: makes a menu navigable by pad and keys. While its object is active the menu is
// the UI system's navigation scope (moves stay inside it) and, as it opens, its first widget is
// selected and framed, so a pad player starts somewhere visible. The first widget may be built
// after the menu opens (a level grid filled at start): the choice is retried each frame until
// one exists. When the menu closes, a selection inside it is dropped, so that steering and the
// submit button in play select and press nothing.
//
//   - name: PauseMenu
//     components:
//       - {type: MenuSelection, firstSelected: HUD/PauseMenu/ResumeButton}

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr::ui {

class MenuSelection final : public Component {
 public:
  // ---- Designer fields ----
  // The widget to start on, or a branch whose first interactable selectable is taken; none:
  // the menu's own first one.
  Ref<GameObject> firstSelected;

  // Whether the menu still waits for a widget to select.
  bool pending() const { return pending_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool pending_ = false;
};

}  // namespace sr::ui
