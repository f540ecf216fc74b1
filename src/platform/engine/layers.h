#pragma once
// The one table of physics layers (0–31), the masks that select them, and the tags objects
// carry. The engine names the layers and tags it gives a meaning to itself; a game names its
// own once, at start-up, through a LayerName or TagName declaration:
//
//   static const LayerName kEnemyName{25, "Enemy"};
//   static const TagName kMainUIName{"MainUI"};
//
// Designer data names layers and tags from this table; an unknown name is an error.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

inline constexpr int kLayerCount = 32;

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;  ///< Never hit by rays with the default mask.
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
}  // namespace layers

// A set of layers as 32 bits, bit n for layer n.
struct LayerMask {
  std::uint32_t value = 0;

  static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask None() { return {0u}; }
  static constexpr LayerMask Of(std::initializer_list<int> layers) {
    LayerMask mask;
    for (int layer : layers) mask.value |= Bit(layer);
    return mask;
  }
  static constexpr LayerMask AllBut(std::initializer_list<int> layers) { return ~Of(layers); }

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u; }
  constexpr bool Intersects(LayerMask other) const { return (value & other.value) != 0; }
  constexpr bool Empty() const { return value == 0; }

  constexpr LayerMask operator~() const { return {~value}; }
  friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return {a.value | b.value}; }
  friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return {a.value & b.value}; }
  constexpr LayerMask& operator|=(LayerMask b) { return *this = *this | b; }
  constexpr LayerMask& operator&=(LayerMask b) { return *this = *this & b; }
  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }

  // The layer of a name in the table ("Enemy", "Ignore Raycast") or of a number 0–31, or -1.
  static int NameToLayer(std::string_view name);
  // The layer's name, or its number as text when nobody named it; empty outside 0–31.
  static std::string LayerToName(int layer);

 private:
  static constexpr std::uint32_t Bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }
};

// Everything but "Ignore Raycast": what a ray hits when no mask is given.
inline constexpr LayerMask kDefaultRaycastLayers = LayerMask::AllBut({layers::kIgnoreRaycast});

namespace tags {
inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kMainCamera = "MainCamera";  ///< Camera::main is found by it.
inline constexpr std::string_view kRespawn = "Respawn";
inline constexpr std::string_view kFinish = "Finish";
inline constexpr std::string_view kEditorOnly = "EditorOnly";
inline constexpr std::string_view kGameController = "GameController";
inline constexpr std::string_view kPlayer = "Player";  ///< The player framework's player object.
}  // namespace tags

// The names of the table. Names are given before any data is read (static initialisation or the
// start of main); naming a layer or tag the way it is already named does nothing. The program
// has one table, Global(); tests make their own.
class LayerTable {
 public:
  LayerTable();  ///< The engine's own names only.
  static LayerTable& Global();

  // Names `layer`. A layer already under another name, a name already on another layer, or a
  // layer outside 0–31 is a programming error: it is kept as a conflict that Problems() reports
  // (and the engine refuses to start).
  void NameLayer(int layer, std::string_view name);
  void NameTag(std::string_view tag);

  int LayerOf(std::string_view name) const;  ///< A named layer or a number 0–31; -1 otherwise.
  std::string NameOf(int layer) const;       ///< Its name, or its number as text; empty outside 0–31.
  bool IsTag(std::string_view tag) const;
  std::vector<std::string> Tags() const;
  // One line per conflicting declaration; empty when the table is sound.
  std::vector<std::string> Problems() const;

 private:
  std::array<std::string, kLayerCount> layers_;
  std::vector<std::string> tags_;
  std::vector<std::string> problems_;
  mutable std::mutex mutex_;  // scenes may be read on a loading thread
};

// Static declarations for a module's own layers and tags.
struct LayerName {
  LayerName(int layer, std::string_view name) { LayerTable::Global().NameLayer(layer, name); }
};
struct TagName {
  explicit TagName(std::string_view tag) { LayerTable::Global().NameTag(tag); }
};

}  // namespace sr
