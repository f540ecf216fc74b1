#pragma once
// What a component implements to hear pointers. The UI system finds the topmost raycast target
// under the pointer and hands each event to the nearest object, from the target up through its
// parents, that has an active component implementing that event's interface; every such
// component of that object receives it.
//
//   down   when the pointer goes down
//   up     when it goes up (or is cancelled), to whoever received its down
//   click  when it goes up over the same object that would have received the click at the down
//   drag   while it moves held down, to whoever was found for drags at the down

#include "platform/engine/object.h"

#include <glm/vec2.hpp>

namespace sr {
class GameObject;
}

namespace sr::ui {

struct PointerEvent {
  int pointerId = 0;                ///< A touch's finger id; UiSystem::kMousePointer for the mouse.
  glm::vec2 position{0.0f};         ///< Screen pixels, origin bottom-left, y up.
  glm::vec2 pressPosition{0.0f};    ///< Where it went down.
  glm::vec2 delta{0.0f};            ///< Pixels moved since the last event of this pointer.
  Ref<GameObject> hit;              ///< The raycast target under the pointer now (may be empty).
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void OnPointerDrag(const PointerEvent& event) = 0;
};

}  // namespace sr::ui
