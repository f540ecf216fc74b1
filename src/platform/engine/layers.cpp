/*
 * Keeps the names of the 32 physics layers and the list of tags behind one mutex, and translates
 * between layer names and numbers. The constructor puts in the engine's names; NameLayer and
 * NameTag add more, and a rejected declaration changes no name but is noted for Problems().
 * LayerMask's two static lookups go to the Global() table, so names must be given before they are
 * looked up.
 */
#include "platform/engine/layers.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace sr {

LayerTable::LayerTable() {
  layers_[layers::kDefault] = "Default";
  layers_[layers::kTransparentFX] = "TransparentFX";
  layers_[layers::kIgnoreRaycast] = "Ignore Raycast";
  layers_[layers::kWater] = "Water";
  layers_[layers::kUI] = "UI";
  for (std::string_view tag : {tags::kUntagged, tags::kMainCamera, tags::kRespawn, tags::kFinish, tags::kEditorOnly,
                               tags::kGameController, tags::kPlayer}) {
    tags_.emplace_back(tag);
  }
}

LayerTable& LayerTable::Global() {
  static LayerTable* table = new LayerTable;  // never destroyed: static destructors may still ask
  return *table;
}

void LayerTable::NameLayer(int layer, std::string_view name) {
  std::lock_guard lock(mutex_);
  if (layer < 0 || layer >= kLayerCount) {
    problems_.push_back(fmt::format("layer \"{}\" is given number {}, outside 0 to 31", name, layer));
    return;
  }
  if (name.empty()) {
    problems_.push_back(fmt::format("layer {} is given an empty name", layer));
    return;
  }
  std::string& slot = layers_[static_cast<std::size_t>(layer)];
  // The first name given stays. Repeating the same name passes this test and the next, and just
  // stores it again.
  if (!slot.empty() && slot != name) {
    problems_.push_back(fmt::format("layer {} is named both \"{}\" and \"{}\"", layer, slot, name));
    return;
  }
  // Names stay unique across layers, so LayerOf can return the first match.
  for (int other = 0; other < kLayerCount; ++other) {
    if (other != layer && layers_[static_cast<std::size_t>(other)] == name) {
      problems_.push_back(fmt::format("layer name \"{}\" is given to both layer {} and layer {}", name, other, layer));
      return;
    }
  }
  slot = std::string(name);
}

void LayerTable::NameTag(std::string_view tag) {
  std::lock_guard lock(mutex_);
  if (tag.empty()) {
    problems_.push_back("a tag is declared with an empty name");
    return;
  }
  if (std::find(tags_.begin(), tags_.end(), tag) == tags_.end()) tags_.emplace_back(tag);
}

// Names are tried before numbers: were layer 12 named "7", then "7" would give 12. Otherwise the
// whole text must be a number in range, so "7" gives 7 while "7a" and "32" give -1.
int LayerTable::LayerOf(std::string_view name) const {
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
      // Unnamed slots are skipped, or an empty name would match the first of them.
      if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    }
  }
  int number = -1;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size() || number < 0 || number >= kLayerCount) return -1;
  return number;
}

std::string LayerTable::NameOf(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  std::lock_guard lock(mutex_);
  const std::string& name = layers_[static_cast<std::size_t>(layer)];
  return name.empty() ? std::to_string(layer) : name;
}

bool LayerTable::IsTag(std::string_view tag) const {
  std::lock_guard lock(mutex_);
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// Returns a copy made under the lock, so the caller can go through it while other threads add
// tags.
std::vector<std::string> LayerTable::Tags() const {
  std::lock_guard lock(mutex_);
  return tags_;
}

std::vector<std::string> LayerTable::Problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

int LayerMask::NameToLayer(std::string_view name) { return LayerTable::Global().LayerOf(name); }

std::string LayerMask::LayerToName(int layer) { return LayerTable::Global().NameOf(layer); }

}  // namespace sr
