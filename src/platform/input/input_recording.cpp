/*
 * Converts a recorded input session to text, one item a line, and back. Writing walks the frames
 * in order and puts the events of a frame under its line, with FormatEvent choosing the words for
 * the event's type. Reading splits a line with Words, handles screen and frame lines itself, gives
 * other lines to ParseEvent and files the resulting event under the latest frame line. FormatEvent
 * and ParseEvent mirror each other, so a change of word, order or number of values in one needs
 * the same change in the other.
 */
#include "platform/input/input_recording.h"

#include <fmt/format.h>

#include <charconv>
#include <istream>
#include <ostream>
#include <string_view>

namespace sr::input {
namespace {

// Read compares the whole first line with this text, so changing it makes recordings written
// before the change unreadable.
constexpr std::string_view kHeader = "stormreach-input 1";

// Inherits from several lambdas and merges their call operators into one overload set, so that
// std::visit picks the lambda by the type of the event.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} deduce its base types from the lambdas; C++17 does not do that for an
// aggregate without this guide.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// These spellings must match the ones the finger branch of ParseEvent accepts. The "?" is only
// reached by a value outside the enumeration, and ParseEvent rejects it.
std::string_view FingerActionName(FingerEvent::Action action) {
  switch (action) {
    case FingerEvent::Action::Down: return "down";
    case FingerEvent::Action::Motion: return "move";
    case FingerEvent::Action::Up: return "up";
    case FingerEvent::Action::Cancel: return "cancel";
  }
  return "?";
}

// Reads the words of one line in turn; `Rest` takes what is left (names may hold spaces).
class Words {
 public:
  // Keeps a view, not a copy: the line must stay alive and unchanged while this object, or a word
  // taken from it, is in use.
  explicit Words(std::string_view line) : rest_(line) {}

  // Takes the next word; a run of spaces counts as one separator, and a tab is part of a word.
  // From "W down" it gives "W" and leaves " down", whose space the next call skips. At the end of
  // the line it returns false and leaves `out` alone.
  bool Word(std::string_view& out) {
    Skip();
    if (rest_.empty()) return false;
    const auto end = rest_.find(' ');
    out = rest_.substr(0, end);
    // The last word has no space after it, and substr would throw for a start of npos, so that
    // case sets an empty view.
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end);
    return true;
  }
  // The number must fill the whole word and fit T: for an int, "12" is read, while "12x", "1.5"
  // and an overflowing value fail. A failed call has still used up the word.
  template <class T>
  bool Number(T& out) {
    std::string_view word;
    if (!Word(word)) return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
    return error == std::errc() && end == word.data() + word.size();
  }
  bool Vec(glm::vec2& out) { return Number(out.x) && Number(out.y); }
  // Takes everything left, inner and trailing spaces included, so a name must be the last item on
  // its line. False when nothing is left.
  bool Rest(std::string& out) {
    Skip();
    out = std::string(rest_);
    rest_ = {};
    return !out.empty();
  }
  bool AtEnd() {
    Skip();
    return rest_.empty();
  }

 private:
  void Skip() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

// Sets `down` and returns true through the comma operator; for another word it returns false and
// leaves `down` as it was.
bool UpDown(std::string_view word, bool& down) {
  if (word == "down") return down = true, true;
  if (word == "up") return down = false, true;
  return false;
}

// Parses one event line; on failure says why in `error`.
bool ParseEvent(std::string_view kind, Words& words, InputEvent& out, std::string& error) {
  std::string_view word;
  auto fail = [&](std::string message) {
    error = std::move(message);
    return false;
  };
  if (kind == "key") {
    KeyEvent e;
    if (!words.Word(word)) return fail("key: expected a key name");
    const auto key = KeyFromName(word);
    if (!key) return fail(fmt::format("unknown key '{}'", word));
    e.key = *key;
    if (!words.Word(word) || !UpDown(word, e.down)) return fail("key: expected down or up");
    // The third word is optional, but when present it must be "repeat": "key W down repeat" is
    // read, "key W down twice" is an error.
    if (words.Word(word)) {
      if (word != "repeat") return fail(fmt::format("key: unexpected '{}'", word));
      e.repeat = true;
    }
    out = e;
  } else if (kind == "mousemove") {
    MouseMotionEvent e;
    if (!words.Vec(e.position) || !words.Vec(e.delta)) return fail("mousemove: expected x y dx dy");
    out = e;
  } else if (kind == "mousebutton") {
    MouseButtonEvent e;
    if (!words.Number(e.button)) return fail("mousebutton: expected a button number");
    if (!words.Word(word) || !UpDown(word, e.down)) return fail("mousebutton: expected down or up");
    if (!words.Vec(e.position)) return fail("mousebutton: expected x y");
    out = e;
  } else if (kind == "wheel") {
    MouseWheelEvent e;
    if (!words.Vec(e.delta)) return fail("wheel: expected dx dy");
    out = e;
  } else if (kind == "finger") {
    FingerEvent e;
    if (!words.Number(e.touchDevice) || !words.Number(e.finger)) return fail("finger: expected device and finger ids");
    if (!words.Word(word)) return fail("finger: expected an action");
    if (word == "down") {
      e.action = FingerEvent::Action::Down;
    } else if (word == "move") {
      e.action = FingerEvent::Action::Motion;
    } else if (word == "up") {
      e.action = FingerEvent::Action::Up;
    } else if (word == "cancel") {
      e.action = FingerEvent::Action::Cancel;
    } else {
      return fail(fmt::format("finger: unknown action '{}'", word));
    }
    if (!words.Vec(e.position)) return fail("finger: expected x y");
    out = e;
  } else if (kind == "padaxis") {
    PadAxisEvent e;
    if (!words.Number(e.device)) return fail("padaxis: expected a device id");
    if (!words.Word(word)) return fail("padaxis: expected an axis");
    const auto axis = PadAxisFromName(word);
    if (!axis) return fail(fmt::format("unknown pad axis '{}'", word));
    e.axis = *axis;
    if (!words.Number(e.value)) return fail("padaxis: expected a value");
    out = e;
  } else if (kind == "padbutton") {
    PadButtonEvent e;
    if (!words.Number(e.device)) return fail("padbutton: expected a device id");
    if (!words.Word(word)) return fail("padbutton: expected a button");
    const auto button = PadButtonFromName(word);
    if (!button) return fail(fmt::format("unknown pad button '{}'", word));
    e.button = *button;
    if (!words.Word(word) || !UpDown(word, e.down)) return fail("padbutton: expected down or up");
    out = e;
  } else if (kind == "padadded") {
    PadDeviceEvent e{0, true, {}};
    if (!words.Number(e.device)) return fail("padadded: expected a device id");
    // The result is ignored because a pad may have no name; FormatEvent then writes nothing after
    // the device id.
    words.Rest(e.name);
    out = e;
    return true;
  } else if (kind == "padremoved") {
    PadDeviceEvent e{0, false, {}};
    if (!words.Number(e.device)) return fail("padremoved: expected a device id");
    out = e;
  } else if (kind == "focus") {
    if (!words.Word(word) || (word != "on" && word != "off")) return fail("focus: expected on or off");
    out = FocusEvent{word == "on"};
  } else if (kind == "axis") {
    AxisOverrideEvent e;
    if (!words.Word(word)) return fail("axis: expected set or clear");
    if (word == "set") {
      // The value stands before the name because an axis name may hold spaces: "axis set 0.5 Mouse
      // X" gives 0.5 and "Mouse X".
      if (!words.Number(e.value)) return fail("axis: expected a value");
    } else if (word == "clear") {
      e.active = false;
    } else {
      return fail("axis: expected set or clear");
    }
    if (!words.Rest(e.axis)) return fail("axis: expected an axis name");
    out = e;
    return true;
  } else if (kind == "button") {
    ButtonOverrideEvent e;
    if (!words.Word(word) || !UpDown(word, e.held)) return fail("button: expected down or up");
    if (!words.Rest(e.button)) return fail("button: expected a button name");
    out = e;
    return true;
  } else {
    return fail(fmt::format("unknown line '{}'", kind));
  }
  // Reached by the branches with a fixed number of values; the ones ending in a name have used up
  // the line and returned already. `out` is already assigned here, so a caller must not use it
  // after a false result.
  if (!words.AtEnd()) return fail(fmt::format("{}: too many values", kind));
  return true;
}

}  // namespace

// There is no catch-all lambda, so a new event type does not compile until it gets a text form
// here. fmt writes a float in the shortest form that reads back to the same value.
std::string FormatEvent(const InputEvent& event) {
  return std::visit(
      Overloaded{
          [](const KeyEvent& e) {
            return fmt::format("key {} {}{}", KeyName(e.key), e.down ? "down" : "up", e.repeat ? " repeat" : "");
          },
          [](const MouseMotionEvent& e) {
            return fmt::format("mousemove {} {} {} {}", e.position.x, e.position.y, e.delta.x, e.delta.y);
          },
          [](const MouseButtonEvent& e) {
            return fmt::format("mousebutton {} {} {} {}", e.button, e.down ? "down" : "up", e.position.x, e.position.y);
          },
          [](const MouseWheelEvent& e) { return fmt::format("wheel {} {}", e.delta.x, e.delta.y); },
          [](const FingerEvent& e) {
            return fmt::format("finger {} {} {} {} {}", e.touchDevice, e.finger, FingerActionName(e.action),
                               e.position.x, e.position.y);
          },
          [](const PadAxisEvent& e) { return fmt::format("padaxis {} {} {}", e.device, PadAxisName(e.axis), e.value); },
          [](const PadButtonEvent& e) {
            return fmt::format("padbutton {} {} {}", e.device, PadButtonName(e.button), e.down ? "down" : "up");
          },
          [](const PadDeviceEvent& e) {
            return e.added ? fmt::format("padadded {} {}", e.device, e.name) : fmt::format("padremoved {}", e.device);
          },
          [](const FocusEvent& e) { return fmt::format("focus {}", e.focused ? "on" : "off"); },
          [](const AxisOverrideEvent& e) {
            return e.active ? fmt::format("axis set {} {}", e.value, e.axis) : fmt::format("axis clear {}", e.axis);
          },
          [](const ButtonOverrideEvent& e) { return fmt::format("button {} {}", e.held ? "down" : "up", e.button); },
      },
      event);
}

// One cursor runs through the entries alongside the frames, so entries must be in frame order and
// each must name a frame in `frames`. With frames 0, 1, 2 and entries at 0, 0, 2, frame 0 takes
// two entries, frame 1 writes only its own line, which keeps its dt, and frame 2 takes the last.
void InputRecording::Write(std::ostream& out) const {
  out << kHeader << '\n' << fmt::format("screen {} {}\n", screenSize.x, screenSize.y);
  std::size_t next = 0;
  for (const Frame& frame : frames) {
    out << fmt::format("frame {} {}\n", frame.frame, frame.dt);
    for (; next < entries.size() && entries[next].frame == frame.frame; ++next) {
      out << FormatEvent(entries[next].event) << '\n';
    }
  }
}

// Clears `recording` first; after a failure it holds what was read before the bad line. `error` is
// written only on failure.
bool InputRecording::Read(std::istream& in, InputRecording& recording, std::string& error) {
  recording = InputRecording{};
  std::string line;
  int number = 0;
  auto fail = [&](std::string_view message) {
    error = fmt::format("line {}: {}", number, message);
    return false;
  };
  if (!std::getline(in, line) || (++number, line != kHeader)) {
    // An empty stream fails before the counter moves, so the line is set to 1 for both kinds of
    // header failure.
    number = 1;
    return fail(fmt::format("expected '{}'", kHeader));
  }
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of a CRLF line ending, which would otherwise become part
    // of the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Words words(line);
    std::string_view kind;
    // Skips blank lines and comment lines. A # counts as a comment only at the start of the first
    // word; later in a line it is read as part of the values.
    if (!words.Word(kind) || kind.front() == '#') continue;
    if (kind == "screen") {
      if (!words.Number(recording.screenSize.x) || !words.Number(recording.screenSize.y) || !words.AtEnd()) {
        return fail("screen: expected width and height");
      }
    } else if (kind == "frame") {
      Frame frame;
      if (!words.Number(frame.frame) || !words.Number(frame.dt) || !words.AtEnd()) {
        return fail("frame: expected a frame number and a dt");
      }
      // Gaps are allowed, repeats and steps back are not. Write's single cursor and the frame
      // offset in ScriptedInputSource::Queue depend on this order.
      if (!recording.frames.empty() && frame.frame <= recording.frames.back().frame) {
        return fail("frame: frame numbers must increase");
      }
      recording.frames.push_back(frame);
    } else {
      // An event line carries no frame number and takes that of the latest frame line, so there
      // must be one; this also guards the back() call below.
      if (recording.frames.empty()) return fail("an event before the first frame line");
      Entry entry{recording.frames.back().frame, {}};
      std::string why;
      if (!ParseEvent(kind, words, entry.event, why)) return fail(why);
      recording.entries.push_back(std::move(entry));
    }
  }
  return true;
}

}  // namespace sr::input
