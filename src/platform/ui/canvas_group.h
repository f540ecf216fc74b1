#pragma once
// Opacity and input for a whole branch of the UI. A group affects its own object and every
// descendant; nested groups multiply their alpha and must all allow interaction (or raycasts)
// for it to be allowed. A disabled group has no effect.
//
// Alpha alone does not let pointers through: a fully transparent group still catches them
// until `blocksRaycasts` is off.

#include "platform/engine/component.h"
#include "platform/ui/ui_fields.h"

namespace sr {
class GameObject;
}

namespace sr::ui {

class CanvasGroup final : public Component {
 public:
  CanvasGroup();

  float alpha() const;            ///< [0, 1]
  void set_alpha(float alpha);    ///< Clamped to [0, 1].

  // ---- Designer fields ----
  bool interactable = true;    ///< Off: no selectable below accepts input.
  bool blocksRaycasts = true;  ///< Off: graphics below are not raycast targets.

 private:
  friend struct UiFields<CanvasGroup>;
  float alpha_ = 1.0f;
};

// What the groups above an object (and on it) leave it.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Apply(const CanvasGroup& group) {
    alpha *= group.alpha();
    interactable = interactable && group.interactable;
    blocksRaycasts = blocksRaycasts && group.blocksRaycasts;
  }
};

// The combined effect of the enabled groups on `object` and its parents.
GroupState GroupStateOf(const GameObject& object);

}  // namespace sr::ui
