#include "platform/engine/layers.h"

#include <array>
#include <charconv>

namespace sr {
namespace {

constexpr std::array<std::string_view, 32> kNames = [] {
  std::array<std::string_view, 32> names{};
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  names[20] = "DeadEnemy";
  names[24] = "EnemyAttack";
  names[25] = "Enemy";
  names[27] = "Trigger";
  return names;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (!kNames[i].empty() && kNames[i] == name) return static_cast<int>(i);
  }
  int number = -1;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size() || number < 0 || number > 31) return -1;
  return number;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  const std::string_view name = kNames[static_cast<std::size_t>(layer)];
  return name.empty() ? std::to_string(layer) : std::string(name);
}

}  // namespace sr
