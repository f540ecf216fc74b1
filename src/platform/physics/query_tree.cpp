/*
 * Builds and maintains a bounding-volume tree over colliders and precomputes the constants its
 * queries use. Inserts, erasures and moves write straight to the per-slot arrays and, where a
 * collider has a leaf, to its lane, marking the nodes above; Prepare then refits the marked nodes
 * or rebuilds everything. A rebuild gathers the present slots, splits them into a two-way tree
 * with Build, and flattens that into four-wide nodes with Fold. Prepare must run between a change
 * and the next query, since a moved leaf may lie outside the boxes above it until then.
 */
#include "platform/physics/query_tree.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace sr::physics {

// The slab test computes (min + lowShift) × inverse, so the radius grows the box instead of the
// ray. With origin 2, radius 1, direction 1 and a box starting at 5, entry is (5 − 3) × 1 = 2.
// Dividing by the length makes such distances world units.
Sweep MakeSweep(glm::vec3 origin, glm::vec3 direction, float radius) {
  const float length = glm::length(direction);
  assert(length > 0.0f && "a query direction must not be zero");
  Sweep s{origin, direction / length, radius, {}, {}, {}};
  for (int i = 0; i < 3; ++i) {
    const float c = s.direction[i];
    // A finite 1e20 rather than infinity: a box face level with the origin would otherwise give 0
    // × infinity, a NaN. The sign of the component survives.
    s.inverse[i] = 1.0f / (std::abs(c) < 1e-20f ? std::copysign(1e-20f, c) : c);
    s.lowShift[i] = -origin[i] - radius;
    s.highShift[i] = -origin[i] + radius;
  }
  return s;
}

Sweep MakeBoxSweep(glm::vec3 origin, glm::vec3 direction, glm::vec3 extents) {
  // Radius 0 is only a placeholder, because the shifts are rewritten below with one extent per
  // axis.
  Sweep s = MakeSweep(origin, direction, 0.0f);
  s.radius = std::max({extents.x, extents.y, extents.z});
  for (int i = 0; i < 3; ++i) {
    s.lowShift[i] = -origin[i] - extents[i];
    s.highShift[i] = -origin[i] + extents[i];
  }
  return s;
}

namespace {

constexpr float kBig = std::numeric_limits<float>::max();
// What an unused lane or a departed leaf holds: unions pass over it.
constexpr Aabb kEmpty{glm::vec3(kBig), glm::vec3(-kBig)};

inline float HalfArea(glm::vec3 min, glm::vec3 max) {
  // An empty box has max below min, so the clamp gives it area 0 instead of a meaningless product.
  // A 2 × 3 × 4 box gives 6 + 12 + 8 = 26.
  const glm::vec3 e = glm::max(max - min, glm::vec3(0.0f));
  return e.x * e.y + e.y * e.z + e.z * e.x;
}
inline float HalfArea(const Aabb& box) { return HalfArea(box.min, box.max); }

}  // namespace

// Keeps the four per-slot arrays equally long, so one check against present_ covers them all.
void QueryTree::Grow(std::uint32_t slot) {
  if (slot < present_.size()) return;
  bounds_.resize(slot + 1, kEmpty);
  layers_.resize(slot + 1, 0);
  present_.resize(slot + 1, 0);
  leafOf_.resize(slot + 1, kNoLeaf);
}

void QueryTree::Insert(std::uint32_t slot, const Aabb& bounds, std::uint32_t layers) {
  Grow(slot);
  if (present_[slot]) {
    Move(slot, bounds, layers);
    return;
  }
  bounds_[slot] = bounds;
  layers_[slot] = layers;
  present_[slot] = 1;
  ++presentCount_;
  // A collider that left since the last rebuild still owns its emptied lane and is put back there.
  if (leafOf_[slot] >= 0) {
    SetLane(leafOf_[slot], bounds, layers);
    MarkAbove(leafOf_[slot]);
    // A slot already pending is in the list from before it was erased; a second entry would have
    // queries visit it twice.
    refitDue_ = true;
  } else if (leafOf_[slot] == kNoLeaf) {
    leafOf_[slot] = kPending;
    pending_.push_back(slot);
  }
}

void QueryTree::Erase(std::uint32_t slot) {
  if (slot >= present_.size() || !present_[slot]) return;
  present_[slot] = 0;
  --presentCount_;
  if (leafOf_[slot] < 0) return;  // pending: skipped until the rebuild drops it
  // The boxes above still hold the emptied leaf's old box: queries only look in vain there
  // until the next refit shrinks them.
  SetLane(leafOf_[slot], kEmpty, 0);
  MarkAbove(leafOf_[slot]);
}

void QueryTree::Move(std::uint32_t slot, const Aabb& bounds, std::uint32_t layers) {
  Grow(slot);
  bounds_[slot] = bounds;
  layers_[slot] = layers;
  // Pending colliders need no refit, as queries read their bounds from these arrays. An absent one
  // only has its record updated.
  if (!present_[slot] || leafOf_[slot] < 0) return;
  SetLane(leafOf_[slot], bounds, layers);
  MarkAbove(leafOf_[slot]);
  refitDue_ = true;
}

void QueryTree::SetLane(std::int32_t lane, const Aabb& bounds, std::uint32_t layers) {
  // Lane 14 is node 3, lane 2.
  Node& n = nodes_[std::size_t(lane / kWidth)];
  const int l = lane % kWidth;
  for (int i = 0; i < 3; ++i) {
    n.min[i][l] = bounds.min[i];
    n.max[i][l] = bounds.max[i];
  }
  n.layers[l] = layers;
}

Aabb QueryTree::LaneBox(std::int32_t lane) const {
  const Node& n = nodes_[std::size_t(lane / kWidth)];
  const int l = lane % kWidth;
  return {{n.min[0][l], n.min[1][l], n.min[2][l]}, {n.max[0][l], n.max[1][l], n.max[2][l]}};
}

void QueryTree::Fit(std::int32_t node) {
  const std::int32_t above = parentLane_[std::size_t(node)];
  if (above < 0) return;  // the root's box is not kept: queries start at its lanes
  const Node& n = nodes_[std::size_t(node)];
  Aabb box = kEmpty;
  std::uint32_t layers = 0;
  for (int lane = 0; lane < kWidth; ++lane) {
    for (int i = 0; i < 3; ++i) {
      box.min[i] = std::min(box.min[i], n.min[i][lane]);
      box.max[i] = std::max(box.max[i], n.max[i][lane]);
    }
    layers |= n.layers[lane];
  }
  // The old box must be read before SetLane overwrites it: the running total changes by the
  // difference.
  area_ += double(HalfArea(box)) - double(HalfArea(LaneBox(above)));
  SetLane(above, box, layers);
}

void QueryTree::MarkAbove(std::int32_t lane) {
  // A marked node's ancestors are marked already: the walk stops at the first one.
  for (std::int32_t node = lane / kWidth; node >= 0 && !marked_[std::size_t(node)];) {
    marked_[std::size_t(node)] = 1;
    const std::int32_t above = parentLane_[std::size_t(node)];
    node = above < 0 ? -1 : above / kWidth;
  }
  anyMarked_ = true;
}

void QueryTree::RefitMarked() {
  // Fold appends a parent before its children, so counting down meets children first and each Fit
  // reads finished lanes.
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (!marked_[i]) continue;
    marked_[i] = 0;
    Fit(std::int32_t(i));
  }
  anyMarked_ = false;
  refitDue_ = false;
}

void QueryTree::Prepare() {
  // Newcomers wait in a short list that queries test one by one; a refitted tree stays correct
  // but grows loose. Rebuild when either has gone far enough.
  if (anyMarked_) RefitMarked();
  // With 2,000 present the list may hold 125 entries; with 100, it may hold 32. Slots erased while
  // pending still count.
  const bool crowded = int(pending_.size()) > std::max(32, presentCount_ / 16);
  const bool loose = area_ > 1.5 * builtArea_ && area_ > 0.0;
  if (!crowded && !loose) return;
  // Departed colliders lose their old lanes here too, so one that returns later goes through the
  // pending list.
  std::fill(leafOf_.begin(), leafOf_.end(), kNoLeaf);
  pending_.clear();
  items_.clear();
  for (std::uint32_t slot = 0; slot < present_.size(); ++slot) {
    if (present_[slot]) items_.push_back({slot, bounds_[slot].Center(), 0});
  }
  nodes_.clear();
  parentLane_.clear();
  marked_.clear();
  binary_.clear();
  refitDue_ = anyMarked_ = false;
  area_ = builtArea_ = 0.0;
  if (items_.empty()) return;
  // A two-way tree with n leaves has n − 1 inner nodes: 5 colliders make 9 entries.
  binary_.reserve(2 * items_.size() - 1);
  Build(items_.data(), items_.data() + items_.size());
  nodes_.reserve(items_.size());  // a node holds at least two children
  Fold(0, -1);
  marked_.assign(nodes_.size(), 0);
  builtArea_ = area_;
}

std::int32_t QueryTree::Build(Item* first, Item* last) {
  const std::int32_t index = std::int32_t(binary_.size());
  // The entry is claimed before recursing, which puts the left child right behind it; its contents
  // are filled in last.
  binary_.push_back({});
  const std::ptrdiff_t count = last - first;
  if (count == 1) {
    // Slot 0 becomes −1 and slot 7 becomes −8, so a negative value always means a leaf.
    binary_.back() = {bounds_[first->slot], layers_[first->slot], -1 - std::int32_t(first->slot)};
    return index;
  }

  // Binned surface-area split along the axis where the centres spread most.
  glm::vec3 low(kBig), high(-kBig);
  for (const Item* it = first; it != last; ++it) {
    low = glm::min(low, it->centre);
    high = glm::max(high, it->centre);
  }
  const glm::vec3 spread = high - low;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  Item* middle = first;
  // Small ranges split at the median: binning would cost more than it saves there.
  if (count > 6 && spread[axis] > 1e-6f) {
    constexpr int kBins = 12;
    glm::vec3 binMin[kBins], binMax[kBins];
    int binCount[kBins] = {};
    std::fill(std::begin(binMin), std::end(binMin), glm::vec3(kBig));
    std::fill(std::begin(binMax), std::end(binMax), glm::vec3(-kBig));
    // The factor just under 1 keeps the farthest centre in the last bin: for a spread of 6, 6 ×
    // 1.9998 = 11.9988 gives bin 11, where 12 would overrun the arrays.
    const float scale = float(kBins) * 0.9999f / spread[axis];
    for (Item* it = first; it != last; ++it) {
      const int b = int((it->centre[axis] - low[axis]) * scale);
      it->bin = b;
      const Aabb& box = bounds_[it->slot];
      binMin[b] = glm::min(binMin[b], box.min);
      binMax[b] = glm::max(binMax[b], box.max);
      ++binCount[b];
    }
    // Cost of splitting before bin i: area × count on each side.
    float leftCost[kBins] = {};
    glm::vec3 runMin(kBig), runMax(-kBig);
    int runCount = 0;
    for (int i = 0; i < kBins - 1; ++i) {
      runMin = glm::min(runMin, binMin[i]);
      runMax = glm::max(runMax, binMax[i]);
      runCount += binCount[i];
      leftCost[i] = HalfArea(runMin, runMax) * float(runCount);
    }
    runMin = glm::vec3(kBig);
    runMax = glm::vec3(-kBig);
    runCount = 0;
    float bestCost = kBig;
    int bestSplit = 0;
    for (int i = kBins - 1; i > 0; --i) {
      runMin = glm::min(runMin, binMin[i]);
      runMax = glm::max(runMax, binMax[i]);
      runCount += binCount[i];
      // Bins i and up lie on the right, while leftCost[i − 1] covers bins 0 to i − 1. Splits that
      // leave the left side empty are refused.
      const float cost = leftCost[i - 1] + HalfArea(runMin, runMax) * float(runCount);
      if (runCount < count && cost < bestCost) {
        bestCost = cost;
        bestSplit = i;
      }
    }
    middle = std::partition(first, last, [bestSplit](const Item& it) { return it.bin < bestSplit; });
  }
  // Also taken when centres coincide or no split had a usable cost. With at least two items, count
  // / 2 leaves neither side empty, so the recursion ends.
  if (middle == first || middle == last) {
    middle = first + count / 2;
    std::nth_element(first, middle, last, [axis](const Item& a, const Item& b) {
      return a.centre[axis] < b.centre[axis];
    });
  }
  Build(first, middle);  // the left child is index + 1
  const std::int32_t right = Build(middle, last);
  const Binary& l = binary_[std::size_t(index) + 1];
  const Binary& r = binary_[std::size_t(right)];
  binary_[std::size_t(index)] = {{glm::min(l.box.min, r.box.min), glm::max(l.box.max, r.box.max)},
                                 l.layers | r.layers, right};
  return index;
}

std::int32_t QueryTree::Fold(std::int32_t binary, std::int32_t parentLane) {
  const std::int32_t node = std::int32_t(nodes_.size());
  nodes_.push_back({});
  parentLane_.push_back(parentLane);
  // Lanes left unfilled keep layer bits of 0, which no mask matches, so their child value is never
  // followed.
  for (int lane = 0; lane < kWidth; ++lane) SetLane(LaneOf(node, lane), kEmpty, 0);
  // Open the largest inner box among the children until there are four.
  std::int32_t children[kWidth];
  int count = 0;
  const Binary& top = binary_[std::size_t(binary)];
  if (top.right < 0) {
    children[count++] = binary;  // a tree of one collider
  } else {
    children[count++] = binary + 1;
    children[count++] = top.right;
  }
  // Each opening replaces one child with its two, adding one to the count. Leaves cannot be
  // opened, so three colliders end with three lanes used.
  while (count < kWidth) {
    int widest = -1;
    float widestArea = -1.0f;
    for (int i = 0; i < count; ++i) {
      const Binary& b = binary_[std::size_t(children[i])];
      if (b.right >= 0 && HalfArea(b.box) > widestArea) {
        widestArea = HalfArea(b.box);
        widest = i;
      }
    }
    if (widest < 0) break;
    const std::int32_t opened = children[widest];
    children[widest] = opened + 1;
    children[count++] = binary_[std::size_t(opened)].right;
  }
  for (int lane = 0; lane < count; ++lane) {
    const Binary& b = binary_[std::size_t(children[lane])];
    const std::int32_t at = LaneOf(node, lane);
    SetLane(at, b.box, b.layers);
    if (b.right < 0) {
      // Both trees encode a leaf as −1 − slot, so the value is copied unchanged.
      nodes_[std::size_t(node)].child[lane] = b.right;
      leafOf_[std::size_t(-1 - b.right)] = at;
    } else {
      // Only inner boxes are summed, neither leaves nor the root, matching what Fit adjusts later.
      area_ += HalfArea(b.box);
      // Indices, not references: the folds below grow the array.
      const std::int32_t below = Fold(children[lane], at);
      nodes_[std::size_t(node)].child[lane] = below;
    }
  }
  return node;
}

}  // namespace sr::physics
