/*
 * Combines the canvas groups on an object and its ancestors into one opacity and input state.
 */
#include "platform/ui/canvas_group.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

#include <algorithm>

namespace sr::ui {

template <>
struct UiFields<CanvasGroup> {
  static void Declare(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};

SR_COMPONENT(CanvasGroup, Component) { UiFields<CanvasGroup>::Declare(type); }

CanvasGroup::CanvasGroup() { ticks_ = false; }

// Clamped on reading too, because the designer field writes alpha_ directly, past set_alpha.
float CanvasGroup::alpha() const { return std::clamp(alpha_, 0.0f, 1.0f); }

void CanvasGroup::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

GroupState GroupStateOf(const GameObject& object) {
  GroupState state;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
      // Order does not matter, as Apply only multiplies and ands: alphas of 0.5 and 0.5 give 0.25
      // either way.
      if (group->enabled()) state.Apply(*group);
    }
  }
  return state;
}

}  // namespace sr::ui
