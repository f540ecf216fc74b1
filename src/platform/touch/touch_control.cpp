/*
 * Turns the touches of an input frame into stick, pad and button readings. Controls add themselves
 * to a shared list in Awake and leave it in OnDestroy, and a shared counter tells when cached
 * lookups by name have gone stale. Reads pass through Refresh, which settles finger, press and
 * value once per input frame, so it does not matter whether Update or a reader comes first. The
 * static readers resolve their handle by name, then read the control.
 */
#include "platform/touch/touch_control.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/input/input_system.h"
#include "platform/ui/rect_layout.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace sr::touch {

namespace {

// Holds raw pointers, so a control has to be taken out in OnDestroy before its memory goes.
std::vector<TouchControl*>& Live() {
  static std::vector<TouchControl*> live;
  return live;
}

// Moves on whenever a control is made, destroyed, enabled or disabled: what a lookup by name
// answered holds until then. The adapters ask for their controls several times a frame, and
// while touch is not in use every control is hidden, so each lookup would search them all.
std::uint64_t& LiveChanges() {
  static std::uint64_t changes = 0;
  return changes;
}

struct Found {
  std::string name;
  Ref<TouchControl> control;
  std::uint64_t changes;
};

// Gets one entry per distinct name asked for, including names that matched nothing.
std::vector<Found>& FoundByName() {
  static std::vector<Found> found;
  return found;
}

Ref<TouchControl> Search(std::string_view name) {
  for (TouchControl* control : Live()) {
    if (control->controlName == name && control->isActiveAndEnabled()) return control;
  }
  for (TouchControl* control : Live()) {
    if (control->controlName == name) return control;
  }
  return {};
}

}  // namespace

void TouchControl::Awake() {
  Live().push_back(this);
  ++LiveChanges();
}

void TouchControl::OnEnable() { ++LiveChanges(); }

void TouchControl::OnDestroy() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  ++LiveChanges();
}

void TouchControl::OnDisable() {
  ++LiveChanges();
  Release();
}

void TouchControl::Release() {
  finger_ = -1;
  pressed_ = false;
  value_ = glm::vec2(0.0f);
  if (knob) knob->transform().set_localPosition(glm::vec3(0.0f));
}

void TouchControl::Refresh() {
  const input::Input* in = input::InputSystem::Of(engine());
  // The first call in an input frame does the work and later ones reuse its result. With no input
  // system the previous state stays.
  if (!in || frame_ == in->Frame()) return;
  frame_ = in->Frame();
  pressed_ = false;
  value_ = glm::vec2(0.0f);
  if (!isActiveAndEnabled()) {
    if (finger_ >= 0) Release();
    return;
  }
  const ui::Rect rect = ui::ScreenRectOf(gameObject());
  const input::Touch* touch = nullptr;
  if (finger_ >= 0) {
    for (const input::Touch& t : in->Touches()) {
      // A Began touch with the held id is a new contact, not the old one continuing, so it must
      // not match here.
      if (t.fingerId == finger_ && t.phase != input::TouchPhase::Began) touch = &t;
    }
    if (!touch || !touch->Active()) {
      Release();
      // Release has cleared finger_, so the search below can take a new finger in this same frame.
      // The pointer is dropped so that a lifted touch does not feed the switch.
      touch = nullptr;
    }
  }
  if (finger_ < 0) {
    for (const input::Touch& t : in->Touches()) {
      // Only a touch that begins inside counts; a finger sliding in from outside is not taken.
      if (t.phase == input::TouchPhase::Began && rect.Contains(t.position)) {
        finger_ = t.fingerId;
        pressed_ = true;
        touch = &t;
        break;
      }
    }
  }
  if (!touch) return;

  switch (kind) {
    case ControlKind::Button:
      break;
    case ControlKind::Stick: {
      // At least one pixel, so a rectangle with no size does not divide by zero.
      const glm::vec2 half = glm::max(rect.size() * 0.5f, glm::vec2(1.0f));
      glm::vec2 offset = (touch->position - rect.center()) / half;
      // Shortens only offsets outside the unit circle: (1, 1) becomes about (0.71, 0.71), while
      // (0.5, 0) stays as it is.
      if (glm::length(offset) > 1.0f) offset = glm::normalize(offset);
      value_ = offset;
      if (knob) {
        // The knob moves in its parent's units: the canvas scale is the rectangle's pixels over
        // its layout size.
        glm::vec2 units = half;
        // With a sizeDelta of 160 the half size is 80 units, so an offset of 0.5 puts the knob at
        // 40.
        if (const auto* layout = gameObject().GetComponent<ui::RectLayout>()) units = layout->sizeDelta * 0.5f;
        knob->transform().set_localPosition(glm::vec3(offset * units, 0.0f));
      }
      break;
    }
    case ControlKind::Touchpad:
      // Outside the pad the value stays zero but the finger is still held, so motion reads again
      // once it comes back.
      if (rect.Contains(touch->position)) value_ = touch->deltaPosition * lookScale;
      break;
  }
}

glm::vec2 TouchControl::Value() {
  Refresh();
  return value_;
}

float TouchControl::GetAxis(std::string_view axis) {
  const glm::vec2 v = Value();
  if (kind == ControlKind::Stick) {
    if (axis == "Horizontal") return v.x;
    if (axis == "Vertical") return v.y;
  } else if (kind == ControlKind::Touchpad) {
    if (axis == "Mouse X") return v.x;
    if (axis == "Mouse Y") return v.y;
  }
  return 0.0f;
}

bool TouchControl::GetButton() {
  Refresh();
  return finger_ >= 0;
}

bool TouchControl::GetButtonDown() {
  Refresh();
  return pressed_;
}

Ref<TouchControl> TouchControls::Find(std::string_view name) {
  for (Found& found : FoundByName()) {
    if (found.name != name) continue;
    // A stale entry is searched again in place, and an empty answer is reused like any other until
    // the counter moves.
    if (found.changes != LiveChanges()) {
      found.control = Search(name);
      found.changes = LiveChanges();
    }
    return found.control;
  }
  FoundByName().push_back({std::string(name), Search(name), LiveChanges()});
  return FoundByName().back().control;
}

namespace {
TouchControl* Resolve(Ref<TouchControl>& control, std::string_view name) {
  // The name matters only when the handle is empty or its control is inactive. If the lookup finds
  // nothing, the old handle is kept.
  if (!control || !control->isActiveAndEnabled()) {
    if (Ref<TouchControl> found = TouchControls::Find(name)) control = found;
  }
  return control.get();
}
}  // namespace

float TouchControls::Axis(Ref<TouchControl>& control, std::string_view name, std::string_view axis) {
  TouchControl* c = Resolve(control, name);
  return c ? c->GetAxis(axis) : 0.0f;
}

bool TouchControls::Button(Ref<TouchControl>& control, std::string_view name) {
  TouchControl* c = Resolve(control, name);
  return c && c->GetButton();
}

bool TouchControls::ButtonDown(Ref<TouchControl>& control, std::string_view name) {
  TouchControl* c = Resolve(control, name);
  return c && c->GetButtonDown();
}

SR_ENUM(ControlKind, {"Button", 0}, {"Stick", 1}, {"Touchpad", 2});

SR_COMPONENT(TouchControl, Component) {
  type.Field("controlName", &TouchControl::controlName)
      .Field("kind", &TouchControl::kind)
      .Field("knob", &TouchControl::knob)
      .Field("lookScale", &TouchControl::lookScale);
}

}  // namespace sr::touch
