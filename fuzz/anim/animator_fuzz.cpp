// Feeds arbitrary text to the controller parser and, when it parses, plays the controller under
// a script of parameter writes, layer weights, jumps and updates taken from the bytes after a
// "\n---P\n" line. Whatever the input: errors or a controller, and a playback whose times stay
// finite and whose events fire only for clips and functions the controller has.

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_playback.h"
#include "platform/engine/log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  float Float() {  // a small range of ordinary values, and now and then an extreme one
    const std::uint8_t b = Byte();
    if (b == 255) return INFINITY;
    if (b == 254) return NAN;
    if (b == 253) return -1e30f;
    return (static_cast<float>(b) - 64.0f) / 16.0f;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sr::log::SetConsoleLevel(sr::log::Level::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSplit = "\n---P\n";
  const std::size_t split = input.find(kSplit);
  const std::string_view text = input.substr(0, split);
  const std::string_view script =
      split == std::string_view::npos ? std::string_view() : input.substr(split + kSplit.size());

  sr::AnimatorControllerLoad load = sr::AnimatorController::Parse(text, "fuzz.yaml");
  Check(static_cast<bool>(load) == load.errors.empty());
  if (!load) return 0;
  const sr::AnimatorController& controller = *load.controller;
  Check(!controller.layers().empty());

  sr::AnimatorPlayback playback(load.controller);
  playback.SetEventHandler([&](const sr::ClipEvent& event) {
    Check(event.functionId >= 0 && static_cast<std::size_t>(event.functionId) < controller.eventFunctions().size());
    Check(controller.eventFunctions()[static_cast<std::size_t>(event.functionId)] == event.function);
  });

  Script ops(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
  const int parameters = static_cast<int>(controller.parameters().size());
  const int layers = playback.LayerCount();
  for (int step = 0; step < 256 && !ops.done(); ++step) {
    const std::uint8_t op = ops.Byte();
    const int parameter = parameters ? ops.Byte() % (parameters + 1) - 1 : -1;  // -1 exercises "none"
    switch (op % 8) {
      case 0: playback.SetFloat(parameter, ops.Float()); break;
      case 1: playback.SetInteger(parameter, static_cast<int>(ops.Byte()) - 128); break;
      case 2: playback.SetBool(parameter, ops.Byte() & 1); break;
      case 3: playback.SetTrigger(parameter); break;
      case 4: playback.SetLayerWeight(ops.Byte() % (layers + 1), ops.Float()); break;
      case 5: {
        const sr::AnimatorLayer& layer = controller.layers()[ops.Byte() % layers];
        playback.Play(layer.states[ops.Byte() % layer.states.size()].name, -1, ops.Float());
        break;
      }
      case 6: playback.SetSpeed(ops.Float()); break;
      default: playback.Update(ops.Float()); break;
    }
    for (int layer = 0; layer < layers; ++layer) {
      Check(std::isfinite(playback.NormalizedTime(layer)));
      Check(std::isfinite(playback.ClipTime(layer)));
      Check(controller.layers()[layer].FindState(playback.CurrentStateName(layer)) >= 0);
    }
  }
  // A frame with no script still advances whatever the defaults select.
  playback.Update(1.0f / 60.0f);
  return 0;
}
