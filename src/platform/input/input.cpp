/*
 * Turns the events of the attached sources into one consistent set of keys, touches, axes and
 * buttons per frame. BeginFrame drops the last frame's edges, passes each polled event to Apply,
 * then derives the pad trigger keys, and after them the axes and named buttons that read those
 * keys. Keyboard, mouse buttons and pad buttons meet in one array of key flags, so bindings need
 * not know where a press came from. Axis and button state lies parallel to the lists in the map,
 * index for index, so map and state have to change together. The getters look up finished results
 * and change nothing but the list of names already reported.
 */
#include "platform/input/input.h"

#include "platform/engine/log.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace sr::input {
namespace {

// Joins several lambdas into one object with an overloaded call operator, so that std::visit picks
// the handler by event type. An event type that no handler accepts fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces the base types from the lambdas in the braces, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

float MoveTowards(float value, float target, float maxStep) {
  if (std::abs(target - value) <= maxStep) return target;
  return value + (target > value ? maxStep : -maxStep);
}

// Keeps the reading of larger magnitude; ties keep the earlier binding.
void KeepStrongest(float& best, float candidate) {
  if (std::abs(candidate) > std::abs(best)) best = candidate;
}

// Relies on the pad keys lying together in the enum. LoseFocus would release a pad key placed
// outside this range.
bool IsPadKey(Key key) { return key >= Key::PadA && key <= Key::PadTriggerRight; }

}  // namespace

// Goes through SetMap so that indexes and state arrays are built in one place.
Input::Input(InputMap map) { SetMap(std::move(map)); }

void Input::SetMap(InputMap map) {
  // Overrides are the script's, not the map's: keep them by name across the change.
  std::map<std::string, float, std::less<>> overrides = std::move(extraAxisOverrides_);
  // Must run while map_ is still the old map, because axes_ is indexed by it. During construction
  // axes_ is empty and nothing is read.
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    if (axes_[i].override) overrides[map_.axes[i].name] = *axes_[i].override;
  }
  // A moved-from map has unspecified contents, so it is emptied before names are put back.
  extraAxisOverrides_.clear();
  map_ = std::move(map);
  ResolveMap();
  // An override moves onto the axis if the new map defines its name, and otherwise waits in
  // extraAxisOverrides_. An axis missing from one map and back in the next therefore keeps its
  // override.
  for (auto& [name, value] : overrides) {
    if (auto it = axisIndex_.find(name); it != axisIndex_.end()) {
      axes_[it->second].override = value;
    } else {
      extraAxisOverrides_[name] = value;
    }
  }
}

// Rebuilds both indexes and all state from map_. emplace keeps the first entry of a name, so with
// two axes of one name at 0 and 3 the name leads to 0; the other is still computed but is out of
// reach by name.
void Input::ResolveMap() {
  axisIndex_.clear();
  buttonIndex_.clear();
  axes_.assign(map_.axes.size(), AxisState{});
  buttons_.assign(map_.buttons.size(), ButtonState{});
  for (std::size_t i = 0; i < map_.axes.size(); ++i) {
    axisIndex_.emplace(map_.axes[i].name, static_cast<int>(i));
    // One value per binding, so that two key bindings of the same axis ease independently.
    axes_[i].bindingValues.assign(map_.axes[i].bindings.size(), 0.0f);
  }
  for (std::size_t i = 0; i < map_.buttons.size(); ++i) {
    buttonIndex_.emplace(map_.buttons[i].name, static_cast<int>(i));
  }
}

void Input::AddSource(InputSource& source) {
  // The pointer is stored without ownership. A source attached twice would be polled twice a
  // frame, so the second call is ignored.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void Input::RemoveSource(InputSource& source) { std::erase(sources_, &source); }

// Each side is kept at 1 or more: 0 × 720 becomes 1 × 720.
void Input::SetScreenSize(glm::ivec2 size) { screenSize_ = glm::max(size, glm::ivec2(1)); }

void Input::BeginFrame(float dt) {
  ++frame_;
  // Comes after the increment, so a frame and its events are recorded under the same number.
  if (recording_) recording_->frames.push_back({frame_, dt});

  // Last frame's edges and motion end here; held state carries on.
  for (auto& key : keys_) key &= kHeld;
  mouseDelta_ = glm::vec2(0.0f);
  mouseScroll_ = glm::vec2(0.0f);
  for (auto& button : buttons_) button.overridePressed = false;

  // Touches that ended last frame leave; one that went up in its Began frame shows its end now.
  std::erase_if(slots_, [](const TouchSlot& slot) { return !slot.touch.Active(); });
  for (auto& slot : slots_) {
    slot.touch.deltaPosition = glm::vec2(0.0f);
    // The end held back during the Began frame appears now: a tap inside frame 5 reads Began in 5,
    // Ended in 6 and is gone in 7. The erase above has to come first, or it would remove this end
    // before anyone could read it.
    if (slot.endPending) {
      slot.endPending = false;
      slot.touch.phase = slot.pendingPhase;
    } else {
      slot.touch.phase = TouchPhase::Stationary;
    }
  }

  // Events from every source, in the order they happened.
  events_.clear();
  const PollContext context{frame_, screenSize_};
  for (InputSource* source : sources_) source->Poll(context, events_);
  for (const InputEvent& event : events_) {
    Apply(event);
    // Events that changed nothing, such as auto-repeats, are recorded too.
    if (recording_) recording_->entries.push_back({frame_, event});
  }

  // What follows from the events: trigger buttons, the touch list, axes, named buttons.
  UpdatePadKeys();
  touches_.clear();
  for (const auto& slot : slots_) touches_.push_back(slot.touch);
  UpdateAxes(dt);
  UpdateButtons();
}

void Input::Apply(const InputEvent& event) {
  std::visit(
      Overloaded{
          [&](const KeyEvent& e) {
            // After LoseFocus has released a key that is physically down, its repeats would
            // otherwise count as a new press.
            if (!e.repeat) ApplyKey(e.key, e.down);
          },
          [&](const MouseMotionEvent& e) {
            mousePosition_ = FromWindow(e.position);
            // A delta has no origin, so only its sign flips: a motion of (3, -5) adds (3, 5).
            // Several motions in a frame add up.
            mouseDelta_ += glm::vec2(e.delta.x, -e.delta.y);
          },
          [&](const MouseButtonEvent& e) {
            mousePosition_ = FromWindow(e.position);
            ApplyKey(MouseKey(e.button), e.down);
          },
          [&](const MouseWheelEvent& e) { mouseScroll_ += e.delta; },
          [&](const FingerEvent& e) { ApplyFinger(e); },
          [&](const PadAxisEvent& e) {
            if (Gamepad* pad = FindPad(e.device)) {
              const bool trigger = e.axis == PadAxis::TriggerLeft || e.axis == PadAxis::TriggerRight;
              // A trigger reading of -0.2 becomes 0, while a stick keeps it. Events of a device
              // that is not in pads_ are dropped.
              pad->axes[static_cast<int>(e.axis)] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
            }
          },
          [&](const PadButtonEvent& e) {
            if (Gamepad* pad = FindPad(e.device)) ApplyPadButton(*pad, e.button, e.down);
          },
          [&](const PadDeviceEvent& e) {
            if (!e.added) {
              RemovePad(e.device);
            } else if (Gamepad* pad = FindPad(e.device)) {
              // A pad added again keeps its axis and button state; only the name is refreshed.
              pad->name = e.name;
            } else {
              pads_.push_back(Gamepad{e.device, e.name, {}, {}});
            }
          },
          [&](const FocusEvent& e) {
            // Gaining focus restores nothing: a released key stays up until its next down event
            // that is not a repeat.
            if (!e.focused) LoseFocus();
          },
          [&](const AxisOverrideEvent& e) {
            // An empty value means clear. Names outside the map are stored apart instead of being
            // reported, and clearing one that was not set does nothing.
            std::optional<float> value;
            if (e.active) value = e.value;
            if (auto it = axisIndex_.find(e.axis); it != axisIndex_.end()) {
              axes_[it->second].override = value;
            } else if (value) {
              extraAxisOverrides_[e.axis] = *value;
            } else if (auto extra = extraAxisOverrides_.find(e.axis); extra != extraAxisOverrides_.end()) {
              extraAxisOverrides_.erase(extra);
            }
          },
          [&](const ButtonOverrideEvent& e) {
            auto it = buttonIndex_.find(e.button);
            if (it == buttonIndex_.end()) {
              ReportUnknown("button", e.button);
              return;
            }
            ButtonState& button = buttons_[it->second];
            // Repeated held events give one press. A hold and release inside one frame leaves
            // overridePressed set, so UpdateButtons still sees the press.
            if (e.held && !button.overrideHeld) button.overridePressed = true;
            button.overrideHeld = e.held;
          },
      },
      event);
}

// Turns levels into edges: a down on a held key or an up on a free one changes nothing. Down then
// up in one frame takes the flags from 0 to 3 to 6, that is pressed and released but not held, and
// the next BeginFrame clears them to 0.
void Input::ApplyKey(Key key, bool down) {
  if (key == Key::None || key >= Key::Count) return;
  auto& state = keys_[static_cast<int>(key)];
  if (down && !(state & kHeld)) {
    state |= kHeld | kPressed;
  } else if (!down && (state & kHeld)) {
    state = static_cast<std::uint8_t>((state & ~kHeld) | kReleased);
  }
}

void Input::ApplyFinger(const FingerEvent& event) {
  // Scales to pixels and flips y: (0.5, 0.25) on a 1280 × 720 screen becomes (640, 540).
  const glm::vec2 position{event.position.x * static_cast<float>(screenSize_.x),
                           (1.0f - event.position.y) * static_cast<float>(screenSize_.y)};
  // Skips touches that have ended or wait to show their end, so a finger id used again starts a
  // new touch while the old one is still listed.
  auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const TouchSlot& s) {
    return s.device == event.touchDevice && s.finger == event.finger && s.touch.Active() && !s.endPending;
  });

  // A second down of a finger that is already live falls through and is handled as motion.
  if (event.action == FingerEvent::Action::Down && slot == slots_.end()) {
    TouchSlot fresh;
    fresh.device = event.touchDevice;
    fresh.finger = event.finger;
    fresh.touch.fingerId = LowestFreeFingerId();
    fresh.touch.position = position;
    fresh.touch.phase = TouchPhase::Began;
    slots_.push_back(fresh);
    return;
  }
  if (slot == slots_.end()) return;  // Motion or up of a finger we never saw go down.

  Touch& touch = slot->touch;
  if (position != touch.position) {
    // The Began frame has no delta: the finger had no position in the frame before.
    if (touch.phase != TouchPhase::Began) {
      // Adds up over the frame: motions of 10 and 5 pixels give a delta of 15. An up event may
      // move the touch as well, and its end phase then replaces Moved.
      touch.deltaPosition += position - touch.position;
      touch.phase = TouchPhase::Moved;
    }
    touch.position = position;
  }
  if (event.action == FingerEvent::Action::Up || event.action == FingerEvent::Action::Cancel) {
    const TouchPhase end = event.action == FingerEvent::Action::Up ? TouchPhase::Ended : TouchPhase::Canceled;
    if (touch.phase == TouchPhase::Began) {
      slot->endPending = true;
      slot->pendingPhase = end;
    } else {
      touch.phase = end;
    }
  }
}

// Button state is kept per pad, but all pads share one key per button. A press on a second pad
// gives no new edge while the first holds the button, because ApplyKey ignores a down on a held
// key.
void Input::ApplyPadButton(Gamepad& pad, PadButton button, bool down) {
  const int index = static_cast<int>(button);
  if (pad.buttons[index] == down) return;
  // Has to be stored before the scan below: pad is itself an element of pads_, and its old state
  // would count as still held.
  pad.buttons[index] = down;
  if (down) {
    ApplyKey(PadKey(button), true);
    return;
  }
  // The pad key stays held while another pad still holds the button.
  const bool stillHeld = std::any_of(pads_.begin(), pads_.end(), [&](const Gamepad& other) { return other.buttons[index]; });
  if (!stillHeld) ApplyKey(PadKey(button), false);
}

// Releases the buttons through ApplyPadButton so that their keys get an up edge, and does so
// before the erase, which invalidates pad. Triggers need no step here: UpdatePadKeys runs later in
// the frame and no longer finds this pad.
void Input::RemovePad(int device) {
  Gamepad* pad = FindPad(device);
  if (!pad) return;
  for (int b = 0; b < kPadButtonCount; ++b) {
    if (pad->buttons[b]) ApplyPadButton(*pad, static_cast<PadButton>(b), false);
  }
  std::erase_if(pads_, [&](const Gamepad& p) { return p.device == device; });
}

// Pad keys are left alone and stay in step with the button states in pads_.
void Input::LoseFocus() {
  for (int k = 1; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    if (!IsPadKey(key)) ApplyKey(key, false);
  }
  for (auto& slot : slots_) {
    // A touch that is already ending keeps the end it has.
    if (!slot.touch.Active() || slot.endPending) continue;
    if (slot.touch.phase == TouchPhase::Began) {
      slot.endPending = true;
      slot.pendingPhase = TouchPhase::Canceled;
    } else {
      slot.touch.phase = TouchPhase::Canceled;
    }
  }
}

// Feeds the trigger level to ApplyKey every frame, which makes edges of its changes. Only the last
// axis value of the frame counts, so a trigger pulled and let go between two frames gives no
// press.
void Input::UpdatePadKeys() {
  const std::pair<PadAxis, Key> triggers[] = {{PadAxis::TriggerLeft, Key::PadTriggerLeft},
                                              {PadAxis::TriggerRight, Key::PadTriggerRight}};
  for (const auto& trigger : triggers) {
    const bool held = std::any_of(pads_.begin(), pads_.end(), [&](const Gamepad& pad) {
      return pad.Axis(trigger.first) > kTriggerButtonThreshold;
    });
    ApplyKey(trigger.second, held);
  }
}

// Counting a press that is already over lets a quick tap move an axis for one frame. The key is
// not range-checked, so bindings must hold valid keys.
bool Input::KeyActive(Key key) const {
  return (keys_[static_cast<int>(key)] & (kHeld | kPressed)) != 0;
}

// Returns the raw value and leaves the eased one in smoothed, which for keys is also the starting
// point from the frame before. For mouse and pad the two are equal and nothing carries over.
// Inversion is left to UpdateAxes.
float Input::ReadBinding(const AxisBinding& binding, float& smoothed, float dt) const {
  switch (binding.kind) {
    case AxisBinding::Kind::Keys: {
      auto any = [&](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](Key key) { return KeyActive(key); });
      };
      // Both sides held cancel to 0, and the value then falls back by gravity.
      const float target = (any(binding.positive) ? 1.0f : 0.0f) - (any(binding.negative) ? 1.0f : 0.0f);
      float value = smoothed;
      if (target != 0.0f) {
        // A negative product means the value lies on the other side of zero. With sensitivity 3
        // and dt 0.1, going from -0.6 towards 1 gives 0.3 with snap and -0.3 without.
        if (binding.snap && value * target < 0.0f) value = 0.0f;
        value = MoveTowards(value, target, binding.sensitivity * dt);
      } else {
        value = MoveTowards(value, 0.0f, binding.gravity * dt);
      }
      smoothed = value;
      return target;
    }
    case AxisBinding::Kind::Mouse: {
      // Motion is already an amount per frame, so dt does not enter.
      const float moved = binding.mouse == MouseAxis::X   ? mouseDelta_.x
                          : binding.mouse == MouseAxis::Y ? mouseDelta_.y
                                                          : mouseScroll_.y;
      smoothed = moved * binding.sensitivity;
      return smoothed;
    }
    case AxisBinding::Kind::Pad: {
      float strongest = 0.0f;
      for (const auto& pad : pads_) KeepStrongest(strongest, pad.Axis(binding.pad));
      const float magnitude = std::abs(strongest);
      // Stretches the range outside the dead zone so that it starts at 0 without a jump and still
      // reaches 1: with dead 0.2, a magnitude of 0.6 gives 0.4 / 0.8 = 0.5.
      const float stretched = magnitude <= binding.dead ? 0.0f : (magnitude - binding.dead) / (1.0f - binding.dead);
      smoothed = std::copysign(stretched, strongest) * binding.sensitivity;
      return smoothed;
    }
  }
  return 0.0f;
}

// The strongest binding wins instead of a sum, so key and stick together do not add up. Raw and
// smoothed are chosen separately and may come from different bindings.
void Input::UpdateAxes(float dt) {
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const AxisDef& def = map_.axes[i];
    AxisState& state = axes_[i];
    float raw = 0.0f;
    float smoothed = 0.0f;
    for (std::size_t b = 0; b < def.bindings.size(); ++b) {
      const AxisBinding& binding = def.bindings[b];
      const float sign = binding.invert ? -1.0f : 1.0f;
      KeepStrongest(raw, sign * ReadBinding(binding, state.bindingValues[b], dt));
      KeepStrongest(smoothed, sign * state.bindingValues[b]);
    }
    // Applied after the bindings were read, so their easing goes on underneath and the axis
    // resumes from there once the override is cleared.
    if (state.override) raw = smoothed = *state.override;
    state.raw = raw;
    state.smoothed = smoothed;
  }
}

void Input::UpdateButtons() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    ButtonState& state = buttons_[i];
    bool held = state.overrideHeld;
    bool pressed = state.overridePressed;
    for (Key key : map_.buttons[i].keys) {
      const auto flags = keys_[static_cast<int>(key)];
      held |= (flags & kHeld) != 0;
      pressed |= (flags & kPressed) != 0;
    }
    // A press and release inside one frame still gives a down and an up edge in that frame.
    const bool wasHeld = state.held;
    // A tap inside one frame has pressed set and held clear, so down and up are both true. A
    // second key pressed while the first is held gives no new down.
    state.down = !wasHeld && (held || pressed);
    state.up = (wasHeld || state.down) && !held;
    state.held = held;
  }
}

// The pointer leads into pads_ and is invalid once a pad is added or removed.
Gamepad* Input::FindPad(int device) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Gamepad& pad) { return pad.device == device; });
  return it == pads_.end() ? nullptr : &*it;
}

glm::vec2 Input::FromWindow(glm::vec2 window) const {
  return {window.x, static_cast<float>(screenSize_.y) - window.y};
}

// Ended touches that are still listed count as used, so two listed touches do not share an id.
// With 0 and 2 taken the result is 1.
int Input::LowestFreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool used = std::any_of(slots_.begin(), slots_.end(), [&](const TouchSlot& s) { return s.touch.fingerId == id; });
    if (!used) return id;
  }
}

void Input::ReportUnknown(std::string_view kind, std::string_view name) const {
  const std::string key = std::string(kind) + ":" + std::string(name);
  // insert succeeds once per kind and name, which keeps a read repeated every frame from flooding
  // the log. SetMap does not clear the set.
  if (reported_.insert(key).second) {
    log::Error("Input {} \"{}\" is not in the input map", kind, name);
  }
}

// ---- Reads ----

bool Input::GetKey(Key key) const {
  // The range test comes first, so keys_ is not indexed with None or Count.
  return key > Key::None && key < Key::Count && (keys_[static_cast<int>(key)] & kHeld);
}

bool Input::GetKeyDown(Key key) const {
  return key > Key::None && key < Key::Count && (keys_[static_cast<int>(key)] & kPressed);
}

bool Input::GetKeyUp(Key key) const {
  return key > Key::None && key < Key::Count && (keys_[static_cast<int>(key)] & kReleased);
}

bool Input::AnyKey() const {
  // Index 0 belongs to None and is skipped.
  return std::any_of(keys_.begin() + 1, keys_.end(), [](std::uint8_t k) { return (k & kHeld) != 0; });
}

bool Input::AnyKeyDown() const {
  return std::any_of(keys_.begin() + 1, keys_.end(), [](std::uint8_t k) { return (k & kPressed) != 0; });
}

const Touch& Input::GetTouch(int index) const {
  assert(index >= 0 && index < TouchCount() && "GetTouch index out of range");
  static const Touch kNone{};
  // With asserts compiled out, a bad index yields an empty touch. Otherwise the reference leads
  // into touches_, which the next BeginFrame rebuilds.
  if (index < 0 || index >= TouchCount()) return kNone;
  return touches_[index];
}

Pointer Input::PrimaryPointer() const {
  // While a touch is listed, even one that has just ended, the mouse is not consulted.
  if (!touches_.empty()) {
    const Touch& touch = touches_.front();
    return {touch.phase == TouchPhase::Began, touch.Active(), !touch.Active(), touch.position};
  }
  return {GetMouseButtonDown(0), GetMouseButton(0), GetMouseButtonUp(0), mousePosition_};
}

// Does not report an unknown name. An override kept in extraAxisOverrides_ has no id and can be
// read only by name.
AxisId Input::FindAxis(std::string_view name) const {
  auto it = axisIndex_.find(name);
  return it == axisIndex_.end() ? AxisId{} : AxisId{it->second};
}

float Input::GetAxis(AxisId axis) const {
  // An invalid id reads 0. An id from an earlier map that is still in range reads whatever axis
  // now has that index.
  return axis.index >= 0 && axis.index < static_cast<int>(axes_.size()) ? axes_[axis.index].smoothed : 0.0f;
}

float Input::GetAxisRaw(AxisId axis) const {
  return axis.index >= 0 && axis.index < static_cast<int>(axes_.size()) ? axes_[axis.index].raw : 0.0f;
}

float Input::GetAxis(std::string_view name) const {
  if (const AxisId id = FindAxis(name)) return GetAxis(id);
  // Reached only for names outside the map, since a mapped axis already includes its override.
  if (auto it = extraAxisOverrides_.find(name); it != extraAxisOverrides_.end()) return it->second;
  ReportUnknown("axis", name);
  return 0.0f;
}

float Input::GetAxisRaw(std::string_view name) const {
  if (const AxisId id = FindAxis(name)) return GetAxisRaw(id);
  if (auto it = extraAxisOverrides_.find(name); it != extraAxisOverrides_.end()) return it->second;
  ReportUnknown("axis", name);
  return 0.0f;
}

ButtonId Input::FindButton(std::string_view name) const {
  auto it = buttonIndex_.find(name);
  return it == buttonIndex_.end() ? ButtonId{} : ButtonId{it->second};
}

bool Input::GetButton(ButtonId button) const {
  return button.index >= 0 && button.index < static_cast<int>(buttons_.size()) && buttons_[button.index].held;
}

bool Input::GetButtonDown(ButtonId button) const {
  return button.index >= 0 && button.index < static_cast<int>(buttons_.size()) && buttons_[button.index].down;
}

bool Input::GetButtonUp(ButtonId button) const {
  return button.index >= 0 && button.index < static_cast<int>(buttons_.size()) && buttons_[button.index].up;
}

bool Input::GetButton(std::string_view name) const {
  const ButtonId id = FindButton(name);
  // Reports and carries on: the invalid id then reads as false.
  if (!id) ReportUnknown("button", name);
  return GetButton(id);
}

bool Input::GetButtonDown(std::string_view name) const {
  const ButtonId id = FindButton(name);
  if (!id) ReportUnknown("button", name);
  return GetButtonDown(id);
}

bool Input::GetButtonUp(std::string_view name) const {
  const ButtonId id = FindButton(name);
  if (!id) ReportUnknown("button", name);
  return GetButtonUp(id);
}

std::vector<std::string> Input::GetJoystickNames() const {
  std::vector<std::string> names;
  names.reserve(pads_.size());
  for (const auto& pad : pads_) names.push_back(pad.name);
  return names;
}

void Input::StartRecording() {
  // Replaces a recording already in progress. The screen size is kept with it because finger
  // positions are scaled by it.
  recording_.emplace();
  recording_->screenSize = screenSize_;
}

InputRecording Input::StopRecording() {
  InputRecording recording = recording_ ? std::move(*recording_) : InputRecording{};
  // Moving out of the optional leaves it engaged, so without the reset Recording() would stay
  // true.
  recording_.reset();
  return recording;
}

}  // namespace sr::input
