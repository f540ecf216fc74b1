#pragma once
// Private to src/platform/physics: the bounding-volume tree the scene queries walk. Bullet keeps
// its own tree for the simulation, but walking it costs a cache miss or two per node (its nodes
// are scattered on the heap and its leaves lead through proxies to 700-byte rigid bodies); this
// one is a flat array of 32-byte nodes in depth-first order, split by surface area.
//
// Colliders are entered by slot index with their world bounds and layer bits. Every node holds
// the union of the layers below it, so a query for one layer (the enemies, say) passes over the
// scenery's subtrees at their first box instead of walking down to each leaf to reject it.
// One that moves or leaves gets
// its leaf's new box at once, and the boxes above it are refitted in one pass when the next
// query prepares the tree: a crowd of enemies moves a thousand hurt boxes a step, and their
// ways up to the root share most of their nodes. A leaving collider's leaf stays, marked
// absent, until the next rebuild; one that joins waits in a short list that queries test one
// by one. The tree is rebuilt when that list grows long (a scene load) or refitting has
// loosened it: when its internal boxes' summed surface, what a query pays for, has grown to
// half as much again as the rebuild left it. A rebuild of 2,000 colliders takes a few hundred
// microseconds.

#include "platform/physics/physics_types.h"

#include <glm/vec3.hpp>

#include <algorithm>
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
  // tMax, nearest node first. `visit(slot, enter, exit)` may lower tMax to prune what lies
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
  struct alignas(16) Node {
    float min[3];
    std::int32_t right;  ///< internal: the right child (the left one follows the node); leaf: −1 − slot
    float max[3];
    std::uint32_t layers;  ///< leaf: its collider's layer bits, 0 while absent; internal: the union
  };

  struct Slabs;
  static bool SlabTest(const Node& n, const Slabs& k, float tMax, float& tEnter, float& tExit);
  struct Item {
    std::uint32_t slot;
    glm::vec3 centre;
    int bin;
  };
  std::int32_t Build(Item* first, Item* last, std::int32_t parent);
  void Grow(std::uint32_t slot);
  static void SetBox(Node& n, const Aabb& bounds) {  // the box alone, not the links
    for (int i = 0; i < 3; ++i) {
      n.min[i] = bounds.min[i];
      n.max[i] = bounds.max[i];
    }
  }
  void SetLeaf(std::int32_t node, const Aabb& bounds, std::uint32_t layers) {
    SetBox(nodes_[std::size_t(node)], bounds);
    nodes_[std::size_t(node)].layers = layers;
  }
  void Fit(std::int32_t node);      ///< an internal node's box and layers from its children's
  void MarkAbove(std::int32_t leaf); ///< the boxes above a changed leaf, for RefitMarked
  void RefitMarked();                ///< children before parents: the nodes lie depth first
  float InternalArea(std::int32_t node) const;

  std::vector<Node> nodes_;
  std::vector<std::int32_t> parents_;  ///< per node, −1 at the root: only refits climb the tree
  std::vector<Aabb> bounds_;          ///< per slot
  std::vector<std::uint32_t> layers_; ///< per slot
  std::vector<std::uint8_t> present_; ///< per slot
  static constexpr std::int32_t kNoLeaf = -1, kPending = -2;
  std::vector<std::int32_t> leafOf_;  ///< per slot: its leaf, kPending or kNoLeaf
  std::vector<std::uint32_t> pending_;  ///< joined since the last build: tested one by one
  std::vector<Item> items_;             ///< scratch of the build
  std::vector<std::uint8_t> marked_;   ///< per node: its box waits for RefitMarked
  bool refitDue_ = false;              ///< a leaf grew or moved: queries would miss it
  bool anyMarked_ = false;
  double area_ = 0.0;       ///< summed half surface of the internal boxes, as refitted
  double builtArea_ = 0.0;  ///< the same, as the last rebuild left it
  int presentCount_ = 0;
};

// The sweep's constants as the slab test uses them, loaded once per query.
struct QueryTree::Slabs {
#if defined(__SSE2__)
  explicit Slabs(const Sweep& s)
      : inverse(_mm_load_ps(s.inverse)), low(_mm_load_ps(s.lowShift)),
        high(_mm_load_ps(s.highShift)) {}
  __m128 inverse, low, high;
#else
  explicit Slabs(const Sweep& s) : sweep(s) {}
  const Sweep& sweep;
#endif
};

// Entry and exit distances of the sweep through a node's box grown by its radius, clipped to
// [0, tMax]. Branch-free, and four-wide where the machine has SSE. The fourth lane holds the
// node's links and is cleared before any arithmetic: read as a float, a small index or layer
// word is a denormal, and adding one sends every test down the processor's slow path.
inline bool QueryTree::SlabTest(const Node& n, const Slabs& k, float tMax, float& tEnter,
                                float& tExit) {
#if defined(__SSE2__)
  const __m128 box = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const __m128 a = _mm_mul_ps(_mm_add_ps(_mm_and_ps(_mm_load_ps(n.min), box), k.low), k.inverse);
  const __m128 b = _mm_mul_ps(_mm_add_ps(_mm_and_ps(_mm_load_ps(n.max), box), k.high), k.inverse);
  const __m128 near = _mm_min_ps(a, b);
  const __m128 far = _mm_max_ps(a, b);
  __m128 enter = _mm_max_ss(near, _mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 1, 1, 1)));
  enter = _mm_max_ss(enter, _mm_movehl_ps(near, near));
  enter = _mm_max_ss(enter, _mm_setzero_ps());
  __m128 exit = _mm_min_ss(far, _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 1, 1, 1)));
  exit = _mm_min_ss(exit, _mm_movehl_ps(far, far));
  exit = _mm_min_ss(exit, _mm_set_ss(tMax));
  tEnter = _mm_cvtss_f32(enter);
  tExit = _mm_cvtss_f32(exit);
#else
  const Sweep& s = k.sweep;
  float near[3], far[3];
  for (int i = 0; i < 3; ++i) {
    const float a = (n.min[i] + s.lowShift[i]) * s.inverse[i];
    const float b = (n.max[i] + s.highShift[i]) * s.inverse[i];
    near[i] = std::min(a, b);
    far[i] = std::max(a, b);
  }
  tEnter = std::max(std::max(near[0], near[1]), std::max(near[2], 0.0f));
  tExit = std::min(std::min(far[0], far[1]), std::min(far[2], tMax));
#endif
  return tEnter <= tExit;
}

template <class Visit>
void QueryTree::Traverse(const Sweep& s, float& tMax, Visit&& visit, std::uint32_t mask) const {
  assert(!refitDue_ && "Prepare() the tree before querying it");
  const Slabs k(s);
  float enter = 0.0f, exit = 0.0f;
  for (const std::uint32_t slot : pending_) {
    if (!present_[slot] || !(layers_[slot] & mask)) continue;
    Node box{};
    SetBox(box, bounds_[slot]);
    if (SlabTest(box, k, tMax, enter, exit)) visit(slot, enter, exit);
  }
  if (nodes_.empty()) return;
  struct Entry {
    std::int32_t node;
    float enter, exit;
  };
  SmallStack<Entry, 64> stack;  // depth-first: about one entry per level
  if (!(nodes_[0].layers & mask) || !SlabTest(nodes_[0], k, tMax, enter, exit)) return;
  stack.Push({0, enter, exit});
  while (!stack.Empty()) {
    const Entry entry = stack.Pop();
    if (entry.enter > tMax) continue;
    const Node& node = nodes_[std::size_t(entry.node)];
    if (node.right < 0) {
      // An absent leaf has no layers: it never gets here.
      visit(std::uint32_t(-1 - node.right), entry.enter, std::min(entry.exit, tMax));
      continue;
    }
    const std::int32_t left = entry.node + 1;
    const Node& l = nodes_[std::size_t(left)];
    const Node& r = nodes_[std::size_t(node.right)];
    float e0 = 0.0f, e1 = 0.0f, x0 = 0.0f, x1 = 0.0f;
    // The layer word sits beside the box: the test costs no extra load.
    const bool hit0 = (l.layers & mask) && SlabTest(l, k, tMax, e0, x0);
    const bool hit1 = (r.layers & mask) && SlabTest(r, k, tMax, e1, x1);
    // Push the farther child first so the nearer one is taken next.
    if (hit0 && hit1) {
      const bool leftNearer = e0 <= e1;
      stack.Push(leftNearer ? Entry{node.right, e1, x1} : Entry{left, e0, x0});
      stack.Push(leftNearer ? Entry{left, e0, x0} : Entry{node.right, e1, x1});
    } else if (hit0) {
      stack.Push({left, e0, x0});
    } else if (hit1) {
      stack.Push({node.right, e1, x1});
    }
  }
}

template <class Visit>
void QueryTree::ForEachOverlapping(const Aabb& box, Visit&& visit, std::uint32_t mask) const {
  assert(!refitDue_ && "Prepare() the tree before querying it");
  auto meets = [&box](const float* min, const float* max) {
    return min[0] <= box.max.x && max[0] >= box.min.x && min[1] <= box.max.y &&
           max[1] >= box.min.y && min[2] <= box.max.z && max[2] >= box.min.z;
  };
  for (const std::uint32_t slot : pending_) {
    const Aabb& b = bounds_[slot];
    const float min[3] = {b.min.x, b.min.y, b.min.z}, max[3] = {b.max.x, b.max.y, b.max.z};
    if (present_[slot] && (layers_[slot] & mask) && meets(min, max)) visit(slot);
  }
  if (nodes_.empty()) return;
#if defined(__SSE2__)
  // Four lanes at once; the fourth holds the node's links and is masked off.
  const __m128 boxMin = _mm_setr_ps(box.min.x, box.min.y, box.min.z, 0.0f);
  const __m128 boxMax = _mm_setr_ps(box.max.x, box.max.y, box.max.z, 0.0f);
  auto nodeMeets = [&](const Node& n) {
    const __m128 below = _mm_cmple_ps(_mm_load_ps(n.min), boxMax);
    const __m128 above = _mm_cmpge_ps(_mm_load_ps(n.max), boxMin);
    return (_mm_movemask_ps(_mm_and_ps(below, above)) & 7) == 7;
  };
#else
  auto nodeMeets = [&](const Node& n) { return meets(n.min, n.max); };
#endif
  SmallStack<std::int32_t, 64> stack;
  stack.Push(0);
  while (!stack.Empty()) {
    const std::int32_t index = stack.Pop();
    const Node& node = nodes_[std::size_t(index)];
    if (!(node.layers & mask) || !nodeMeets(node)) continue;
    if (node.right < 0) {
      visit(std::uint32_t(-1 - node.right));  // an absent leaf has no layers
      continue;
    }
    stack.Push(node.right);
    stack.Push(index + 1);
  }
}

}  // namespace sr::physics
