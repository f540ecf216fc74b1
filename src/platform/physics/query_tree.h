#pragma once
// Private to src/platform/physics: the bounding-volume tree the scene queries walk. Bullet keeps
// its own tree for the simulation, but walking it costs a cache miss or two per node (its nodes
// are scattered on the heap and its leaves lead through proxies to 700-byte rigid bodies); this
// one is a flat array in depth-first order, split by surface area.
//
// Each node holds four children's boxes side by side, one coordinate to a row, so that a query
// tests all four with one pass of four-wide arithmetic: a sweep through a crowd meets a few
// dozen enemy parts, and a two-way tree would pop about two nodes per part to reach them. The
// tree is built two-way and then folded, each node taking the largest of its descendants until
// it has four.
//
// Colliders are entered by slot index with their world bounds and layer bits. Every child box
// carries the union of the layers below it, so a query for one layer (the enemies, say) passes
// over the scenery's subtrees at their first box instead of walking down to each leaf to reject
// it. One that moves or leaves gets its leaf's new box at once, and the boxes above it are
// refitted in one pass when the next query prepares the tree: a crowd of enemies moves a
// thousand hurt boxes a step, and their ways up to the root share most of their nodes. A
// leaving collider's leaf stays, emptied, until the next rebuild; one that joins waits in a
// short list that queries test one by one. The tree is rebuilt when that list grows long (a
// scene load) or refitting has loosened it: when its inner boxes' summed surface, what a query
// pays for, has grown to half as much again as the rebuild left it. A rebuild of 2,000
// colliders takes a few hundred microseconds.

#include "platform/physics/physics_types.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sr::physics {

// A cast in world space: origin, unit direction, sphere radius (0 for a ray), and what the
// slab test of a box needs, worked out once.
struct Sweep {
  glm::vec3 origin;
  glm::vec3 direction;
  float radius;
  // Per axis (x, y, z, unused): added to a box's min and max (−origin ∓ radius), and
  // 1 / direction with zero components made huge instead of infinite.
  alignas(16) float lowShift[4];
  alignas(16) float highShift[4];
  alignas(16) float inverse[4];
};

Sweep MakeSweep(glm::vec3 origin, glm::vec3 direction, float radius);
// A box of half sizes `extents` swept from `origin` (a capsule's bounds, say); `radius` is the
// largest extent.
Sweep MakeBoxSweep(glm::vec3 origin, glm::vec3 direction, glm::vec3 extents);

// A stack that lives on the call's stack until it outgrows `N` entries.
template <class T, int N>
class SmallStack {
 public:
  bool Empty() const { return size_ == 0; }
  void Push(const T& value) {
    if (size_ < N) {
      local_[size_] = value;
    } else {
      spill_.push_back(value);
    }
    ++size_;
  }
  T Pop() {
    --size_;
    if (size_ < N) return local_[size_];
    T value = spill_.back();
    spill_.pop_back();
    return value;
  }

 private:
  T local_[N];
  std::vector<T> spill_;
  int size_ = 0;
};

class QueryTree {
 public:
  // `layers`: the collider's layer bits; a query whose mask misses them never visits it.
  void Insert(std::uint32_t slot, const Aabb& bounds, std::uint32_t layers = ~0u);  ///< joins, or comes back
  void Erase(std::uint32_t slot);  ///< leaves
  void Move(std::uint32_t slot, const Aabb& bounds, std::uint32_t layers = ~0u);  ///< present or not
  // Refits what moved and rebuilds when the tree is due; queries call it first.
  void Prepare();

  // Visits the present colliders on a layer of `mask` whose bounds the sweep passes within
  // tMax, nearest box first. `visit(slot, enter, exit)` may lower tMax to prune what lies
  // beyond.
  template <class Visit>
  void Traverse(const Sweep& s, float& tMax, Visit&& visit, std::uint32_t mask = ~0u) const;
  // Visits the present colliders on a layer of `mask` whose bounds meet `box` (touching
  // counts), in no order.
  template <class Visit>
  void ForEachOverlapping(const Aabb& box, Visit&& visit, std::uint32_t mask = ~0u) const;
  // The bounds a collider was last given (empty for a slot never entered).
  Aabb BoundsOf(std::uint32_t slot) const {
    return slot < bounds_.size() ? bounds_[slot] : Aabb{glm::vec3(1.0f), glm::vec3(-1.0f)};
  }

  int NodeCount() const { return int(nodes_.size()); }

 private:
  static constexpr int kWidth = 4;
  // Four children, each a node (child >= 0) or a collider's leaf (child = −1 − slot). A lane
  // with no layers is never entered: an unused one, or the leaf of a collider that left.
  struct alignas(16) Node {
    float min[3][kWidth];  ///< [axis][lane]
    float max[3][kWidth];
    std::int32_t child[kWidth];
    std::uint32_t layers[kWidth];  ///< a leaf's layer bits; a node's, the union below it
  };
  // A lane is named by node × kWidth + lane: where a leaf sits, and which lane of its parent
  // holds a node's box.
  static constexpr std::int32_t LaneOf(std::int32_t node, int lane) { return node * kWidth + lane; }

  // The two-way tree a rebuild makes first; the left child follows its parent.
  struct Binary {
    Aabb box;
    std::uint32_t layers;
    std::int32_t right;  ///< internal: the right child; leaf: −1 − slot
  };

  struct Slabs;
  // Entry and exit of the sweep through each lane's box, and which lanes it passes within
  // tMax, as bits.
  static int SlabTest(const Node& n, const Slabs& k, float tMax, float* tEnter, float* tExit);
  static bool SlabTest(const Aabb& box, const Sweep& s, float tMax, float& tEnter, float& tExit);
  // Lanes whose layers meet `mask`, as bits.
  static int LayerLanes(const Node& n, std::uint32_t mask);

  struct Item {
    std::uint32_t slot;
    glm::vec3 centre;
    int bin;
  };
  std::int32_t Build(Item* first, Item* last);
  std::int32_t Fold(std::int32_t binary, std::int32_t parentLane);
  void Grow(std::uint32_t slot);
  void SetLane(std::int32_t lane, const Aabb& bounds, std::uint32_t layers);
  Aabb LaneBox(std::int32_t lane) const;
  void Fit(std::int32_t node);        ///< the box and layers in its parent's lane, from its lanes
  void MarkAbove(std::int32_t lane);  ///< the nodes above a changed leaf, for RefitMarked
  void RefitMarked();                 ///< children before parents: the nodes lie depth first

  std::vector<Node> nodes_;
  std::vector<std::int32_t> parentLane_;  ///< per node, −1 at the root: only refits climb the tree
  std::vector<Aabb> bounds_;          ///< per slot
  std::vector<std::uint32_t> layers_; ///< per slot
  std::vector<std::uint8_t> present_; ///< per slot
  static constexpr std::int32_t kNoLeaf = -1, kPending = -2;
  std::vector<std::int32_t> leafOf_;  ///< per slot: the lane of its leaf, kPending or kNoLeaf
  std::vector<std::uint32_t> pending_;  ///< joined since the last build: tested one by one
  std::vector<Item> items_;             ///< scratch of the build
  std::vector<Binary> binary_;          ///< scratch of the build
  std::vector<std::uint8_t> marked_;   ///< per node: its box waits for RefitMarked
  bool refitDue_ = false;              ///< a leaf grew or moved: queries would miss it
  bool anyMarked_ = false;
  double area_ = 0.0;       ///< summed half surface of the nodes' boxes, as refitted
  double builtArea_ = 0.0;  ///< the same, as the last rebuild left it
  int presentCount_ = 0;
};

// The sweep's constants as the slab test uses them, each spread over the four lanes.
struct QueryTree::Slabs {
  explicit Slabs(const Sweep& s) : sweep(s) {
#if defined(__SSE2__)
    for (int i = 0; i < 3; ++i) {
      inverse[i] = _mm_set1_ps(s.inverse[i]);
      low[i] = _mm_set1_ps(s.lowShift[i]);
      high[i] = _mm_set1_ps(s.highShift[i]);
    }
#endif
  }
  const Sweep& sweep;
#if defined(__SSE2__)
  __m128 inverse[3], low[3], high[3];
#endif
};

// Entry and exit distances of the sweep through each lane's box grown by its radius, clipped
// to [0, tMax]. Branch-free, and four lanes at once where the machine has SSE.
inline int QueryTree::SlabTest(const Node& n, const Slabs& k, float tMax, float* tEnter,
                               float* tExit) {
#if defined(__SSE2__)
  __m128 enter = _mm_setzero_ps();
  __m128 exit = _mm_set1_ps(tMax);
  for (int i = 0; i < 3; ++i) {
    const __m128 a = _mm_mul_ps(_mm_add_ps(_mm_load_ps(n.min[i]), k.low[i]), k.inverse[i]);
    const __m128 b = _mm_mul_ps(_mm_add_ps(_mm_load_ps(n.max[i]), k.high[i]), k.inverse[i]);
    enter = _mm_max_ps(enter, _mm_min_ps(a, b));
    exit = _mm_min_ps(exit, _mm_max_ps(a, b));
  }
  _mm_storeu_ps(tEnter, enter);
  _mm_storeu_ps(tExit, exit);
  return _mm_movemask_ps(_mm_cmple_ps(enter, exit));
#else
  const Sweep& s = k.sweep;
  int passed = 0;
  for (int lane = 0; lane < kWidth; ++lane) {
    float enter = 0.0f, exit = tMax;
    for (int i = 0; i < 3; ++i) {
      const float a = (n.min[i][lane] + s.lowShift[i]) * s.inverse[i];
      const float b = (n.max[i][lane] + s.highShift[i]) * s.inverse[i];
      enter = std::max(enter, std::min(a, b));
      exit = std::min(exit, std::max(a, b));
    }
    tEnter[lane] = enter;
    tExit[lane] = exit;
    if (enter <= exit) passed |= 1 << lane;
  }
  return passed;
#endif
}

inline bool QueryTree::SlabTest(const Aabb& box, const Sweep& s, float tMax, float& tEnter,
                                float& tExit) {
  tEnter = 0.0f;
  tExit = tMax;
  for (int i = 0; i < 3; ++i) {
    const float a = (box.min[i] + s.lowShift[i]) * s.inverse[i];
    const float b = (box.max[i] + s.highShift[i]) * s.inverse[i];
    tEnter = std::max(tEnter, std::min(a, b));
    tExit = std::min(tExit, std::max(a, b));
  }
  return tEnter <= tExit;
}

inline int QueryTree::LayerLanes(const Node& n, std::uint32_t mask) {
#if defined(__SSE2__)
  const __m128i layers = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(n.layers)),
                                       _mm_set1_epi32(static_cast<int>(mask)));
  const __m128i none = _mm_cmpeq_epi32(layers, _mm_setzero_si128());
  return ~_mm_movemask_ps(_mm_castsi128_ps(none)) & 0xf;
#else
  int lanes = 0;
  for (int lane = 0; lane < kWidth; ++lane) {
    if (n.layers[lane] & mask) lanes |= 1 << lane;
  }
  return lanes;
#endif
}

template <class Visit>
void QueryTree::Traverse(const Sweep& s, float& tMax, Visit&& visit, std::uint32_t mask) const {
  assert(!refitDue_ && "Prepare() the tree before querying it");
  float enter = 0.0f, exit = 0.0f;
  for (const std::uint32_t slot : pending_) {
    if (!present_[slot] || !(layers_[slot] & mask)) continue;
    if (SlabTest(bounds_[slot], s, tMax, enter, exit)) visit(slot, enter, exit);
  }
  if (nodes_.empty()) return;
  const Slabs k(s);
  struct Entry {
    std::int32_t child;  ///< a node, or −1 − slot
    float enter, exit;
  };
  SmallStack<Entry, 64> stack;  // depth-first: up to three entries per level
  stack.Push({0, 0.0f, tMax});
  while (!stack.Empty()) {
    const Entry entry = stack.Pop();
    if (entry.enter > tMax) continue;
    if (entry.child < 0) {
      visit(std::uint32_t(-1 - entry.child), entry.enter, std::min(entry.exit, tMax));
      continue;
    }
    const Node& node = nodes_[std::size_t(entry.child)];
    alignas(16) float enters[kWidth], exits[kWidth];
    int lanes = SlabTest(node, k, tMax, enters, exits) & LayerLanes(node, mask);
    // Pushed farthest first, so that the nearest is taken next.
    Entry found[kWidth];
    int count = 0;
    for (; lanes; lanes &= lanes - 1) {
      const int lane = std::countr_zero(static_cast<unsigned>(lanes));
      Entry e{node.child[lane], enters[lane], exits[lane]};
      int at = count++;
      for (; at > 0 && found[at - 1].enter < e.enter; --at) found[at] = found[at - 1];
      found[at] = e;
    }
    for (int i = 0; i < count; ++i) {
#if defined(__SSE2__)
      // Asked of the memory now, while the nearer ones are walked: after a frame's work the
      // nodes are seldom still in the near caches.
      if (found[i].child >= 0) {
        const char* next = reinterpret_cast<const char*>(&nodes_[std::size_t(found[i].child)]);
        _mm_prefetch(next, _MM_HINT_T0);
        _mm_prefetch(next + 64, _MM_HINT_T0);
      }
#endif
      stack.Push(found[i]);
    }
  }
}

template <class Visit>
void QueryTree::ForEachOverlapping(const Aabb& box, Visit&& visit, std::uint32_t mask) const {
  assert(!refitDue_ && "Prepare() the tree before querying it");
  auto meets = [&box](const Aabb& b) {
    return b.min.x <= box.max.x && b.max.x >= box.min.x && b.min.y <= box.max.y &&
           b.max.y >= box.min.y && b.min.z <= box.max.z && b.max.z >= box.min.z;
  };
  for (const std::uint32_t slot : pending_) {
    if (present_[slot] && (layers_[slot] & mask) && meets(bounds_[slot])) visit(slot);
  }
  if (nodes_.empty()) return;
#if defined(__SSE2__)
  __m128 boxMin[3], boxMax[3];
  for (int i = 0; i < 3; ++i) {
    boxMin[i] = _mm_set1_ps(box.min[i]);
    boxMax[i] = _mm_set1_ps(box.max[i]);
  }
  auto lanesMeeting = [&](const Node& n) {
    __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int i = 0; i < 3; ++i) {
      all = _mm_and_ps(all, _mm_cmple_ps(_mm_load_ps(n.min[i]), boxMax[i]));
      all = _mm_and_ps(all, _mm_cmpge_ps(_mm_load_ps(n.max[i]), boxMin[i]));
    }
    return _mm_movemask_ps(all);
  };
#else
  auto lanesMeeting = [&](const Node& n) {
    int lanes = 0;
    for (int lane = 0; lane < kWidth; ++lane) {
      const Aabb b{{n.min[0][lane], n.min[1][lane], n.min[2][lane]},
                   {n.max[0][lane], n.max[1][lane], n.max[2][lane]}};
      if (meets(b)) lanes |= 1 << lane;
    }
    return lanes;
  };
#endif
  SmallStack<std::int32_t, 64> stack;
  stack.Push(0);
  while (!stack.Empty()) {
    const Node& node = nodes_[std::size_t(stack.Pop())];
    for (int lanes = lanesMeeting(node) & LayerLanes(node, mask); lanes; lanes &= lanes - 1) {
      const std::int32_t child = node.child[std::countr_zero(static_cast<unsigned>(lanes))];
      if (child < 0) {
        visit(std::uint32_t(-1 - child));
      } else {
        stack.Push(child);
      }
    }
  }
}

}  // namespace sr::physics
