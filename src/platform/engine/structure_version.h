#pragma once
// A count that moves on whenever any object gains or loses a component (or one is queued for
// destruction) or an object is put under another parent. What is worked out from an object's
// components and its ancestors (a collider's rigid body, say) can be kept while it stays the
// same.

#include <atomic>
#include <cstdint>

namespace sr {

namespace detail {
inline std::atomic<std::uint64_t> structureVersion{1};
}

inline std::uint64_t StructureVersion() { return detail::structureVersion.load(std::memory_order_relaxed); }
inline void StructureChanged() { detail::structureVersion.fetch_add(1, std::memory_order_relaxed); }

}  // namespace sr
