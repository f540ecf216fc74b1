/*
 * Hands out and retires the slot and generation pairs behind object handles: a released slot joins
 * a free list with its generation already advanced, so the next Acquire reuses it under a
 * different number and older handles stop matching.
 */
#include "platform/engine/object.h"

namespace sr {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
  static std::vector<std::uint32_t> slots;
  return slots;
}
}  // namespace

std::vector<std::uint32_t>& HandleTable::Generations() {
  // Slot 0 is never handed out, so a zero Id is always empty.
  static std::vector<std::uint32_t> generations{0};
  return generations;
}

HandleTable::Id HandleTable::Acquire() {
  auto& gens = Generations();
  auto& free_slots = FreeSlots();
  if (!free_slots.empty()) {
    std::uint32_t slot = free_slots.back();
    free_slots.pop_back();
    return {slot, gens[slot]};
  }
  gens.push_back(1);
  return {static_cast<std::uint32_t>(gens.size() - 1), 1};
}

void HandleTable::Release(Id id) {
  auto& gens = Generations();
  if (!Alive(id)) return;
  std::uint32_t& generation = gens[id.slot];
  // Wraps to 1, because generation 0 marks an empty handle.
  generation = generation == UINT32_MAX ? 1 : generation + 1;
  FreeSlots().push_back(id.slot);
}

}  // namespace sr
