/*
 * Parses a script of timed pad events and plays it through an SDL virtual joystick. Attach reads
 * the file and has the whole script checked before it asks SDL for a device, then opens that
 * device. Step moves next_ forward through the events and sets axes and buttons; it can stop at
 * the first event still ahead because the parser refuses scripts out of frame order. The
 * destructor closes and detaches the pad, so it needs SDL's joystick subsystem still running.
 */
#include "platform/desktop/virtual_pad.h"

#include <SDL.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace sr {

std::vector<VirtualPadEvent> ParseVirtualPadScript(const std::string& text, const std::string& fileName,
                                                   std::string& error) {
  std::vector<VirtualPadEvent> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fault = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", fileName, number, what);
    events.clear();
    return events;
  };
  while (std::getline(lines, line)) {
    // Counted before blank lines are skipped, so faults name the line as an editor shows it.
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string frameText, control, valueText, extra;
    if (!(fields >> frameText)) continue;  // blank or comment
    if (!(fields >> control >> valueText)) return fault("expected 'frame control value'");
    if (fields >> extra) return fault(fmt::format("unexpected '{}' after the value", extra));

    VirtualPadEvent event;
    // The whole field must be consumed: "12a" stops at the a and is refused, as is a number too
    // large for int.
    const auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), event.frame);
    if (ec != std::errc() || end != frameText.data() + frameText.size() || event.frame < 0) {
      return fault(fmt::format("frame: expected a whole number, 0 or more, got '{}'", frameText));
    }
    // Equal frames pass, so several controls can change in one frame.
    if (!events.empty() && event.frame < events.back().frame) {
      return fault(fmt::format("frame: {} comes before the line above's {}", event.frame, events.back().frame));
    }
    char* valueEnd = nullptr;
    event.value = std::strtof(valueText.c_str(), &valueEnd);
    // strtof also accepts "inf" and "nan", which the finite check turns away; trailing characters
    // leave valueEnd short of the end.
    if (valueEnd != valueText.c_str() + valueText.size() || !std::isfinite(event.value)) {
      return fault(fmt::format("value: expected a number, got '{}'", valueText));
    }
    if (const auto axis = input::PadAxisFromName(control)) {
      const bool trigger = *axis == input::PadAxis::TriggerLeft || *axis == input::PadAxis::TriggerRight;
      const float low = trigger ? 0.0f : -1.0f;
      if (event.value < low || event.value > 1.0f) {
        return fault(fmt::format("value: {} reads {} to 1, got {}", control, low, valueText));
      }
      event.control = *axis;
    } else if (const auto button = input::PadButtonFromName(control)) {
      if (event.value != 0.0f && event.value != 1.0f) {
        return fault(fmt::format("value: a button is 1 (down) or 0 (up), got {}", valueText));
      }
      event.control = *button;
    } else {
      return fault(fmt::format("control: no pad axis or button named '{}'", control));
    }
    events.push_back(event);
  }
  return events;
}

std::unique_ptr<VirtualPad> VirtualPad::Attach(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The constructor is private, out of make_unique's reach. On the early returns below joystick_
  // is still null, so the destructor does nothing.
  std::unique_ptr<VirtualPad> pad(new VirtualPad);
  pad->events_ = ParseVirtualPadScript(text.str(), file.string(), error);
  // An empty script is valid and also yields no events, so the text in error is the only sign of a
  // fault. The caller must pass it in empty.
  if (!error.empty()) return nullptr;

  // A scripted pad plays whether or not the window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = input::kPadAxisCount;
  desc.nbuttons = input::kPadButtonCount;
  // One bit for each axis: six axes would give (1 << 6) - 1 = 63, bits 0 to 5.
  desc.axis_mask = (1u << input::kPadAxisCount) - 1;
  desc.button_mask = (1u << input::kPadButtonCount) - 1;
  desc.name = kName;
  pad->deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
  if (pad->deviceIndex_ < 0) {
    error = fmt::format("the virtual pad cannot be attached: {}", SDL_GetError());
    return nullptr;
  }
  pad->joystick_ = SDL_JoystickOpen(pad->deviceIndex_);
  if (!pad->joystick_) {
    error = fmt::format("the virtual pad cannot be opened: {}", SDL_GetError());
    // Detached by hand, because the destructor returns early without an open joystick.
    SDL_JoystickDetachVirtual(pad->deviceIndex_);
    return nullptr;
  }
  // Triggers rest at 0, which on the joystick's full −32768..32767 range is its bottom end.
  SDL_JoystickSetVirtualAxis(pad->joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
  SDL_JoystickSetVirtualAxis(pad->joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  return pad;
}

VirtualPad::~VirtualPad() {
  if (!joystick_) return;
  // Read before closing, while the pointer is still valid; the instance id stays with the device
  // when indices shift.
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  // Detaching goes by device index, which may have moved since other pads came and went.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
}

void VirtualPad::Step(int frame) {
  // The pad is announced in the first frame's events; what it does shows from the next one.
  if (frame < 1) return;
  // A call that jumps ahead applies all the events it passed, in order, so a press and release
  // inside the gap end as released. next_ does not go back, so an earlier frame changes nothing.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const VirtualPadEvent& event = events_[next_];
    if (const auto* axis = std::get_if<input::PadAxis>(&event.control)) {
      const bool trigger = *axis == input::PadAxis::TriggerLeft || *axis == input::PadAxis::TriggerRight;
      // Sticks: −1..1 over −32767..32767. Triggers: 0..1 over the whole range, as a real pad's
      // trigger reports through SDL's controller mapping.
      const float raw = trigger ? -32768.0f + event.value * 65535.0f : event.value * 32767.0f;
      // The enum's value is used as the SDL axis index, so its order must match SDL's controller
      // axes; the buttons below depend on theirs likewise.
      SDL_JoystickSetVirtualAxis(joystick_, static_cast<int>(*axis), static_cast<Sint16>(std::lround(raw)));
    } else {
      const auto button = std::get<input::PadButton>(event.control);
      SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(button), event.value != 0.0f ? 1 : 0);
    }
  }
}

}  // namespace sr
