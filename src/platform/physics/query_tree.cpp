#include "platform/physics/query_tree.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

namespace sr::physics {

Sweep MakeSweep(glm::vec3 origin, glm::vec3 direction, float radius) {
  const float length = glm::length(direction);
  assert(length > 0.0f && "a query direction must not be zero");
  Sweep s{origin, direction / length, radius, {}, {}, {}};
  for (int i = 0; i < 3; ++i) {
    const float c = s.direction[i];
    s.inverse[i] = 1.0f / (std::abs(c) < 1e-20f ? std::copysign(1e-20f, c) : c);
    s.lowShift[i] = -origin[i] - radius;
    s.highShift[i] = -origin[i] + radius;
  }
  return s;
}

Sweep MakeBoxSweep(glm::vec3 origin, glm::vec3 direction, glm::vec3 extents) {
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
// What an absent leaf holds: unions pass over it.
constexpr Aabb kEmpty{glm::vec3(kBig), glm::vec3(-kBig)};

inline float HalfArea(glm::vec3 min, glm::vec3 max) {
  const glm::vec3 e = glm::max(max - min, glm::vec3(0.0f));
  return e.x * e.y + e.y * e.z + e.z * e.x;
}

}  // namespace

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
  if (leafOf_[slot] >= 0) {
    SetLeaf(leafOf_[slot], bounds, layers);
    MarkAbove(leafOf_[slot]);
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
  // The boxes above still hold the empty leaf's old box: queries only look in vain there
  // until the next refit shrinks them.
  SetLeaf(leafOf_[slot], kEmpty, 0);
  MarkAbove(leafOf_[slot]);
}

void QueryTree::Move(std::uint32_t slot, const Aabb& bounds, std::uint32_t layers) {
  Grow(slot);
  bounds_[slot] = bounds;
  layers_[slot] = layers;
  if (!present_[slot] || leafOf_[slot] < 0) return;
  SetLeaf(leafOf_[slot], bounds, layers);
  MarkAbove(leafOf_[slot]);
  refitDue_ = true;
}

void QueryTree::Fit(std::int32_t node) {
  Node& n = nodes_[std::size_t(node)];
  const Node& l = nodes_[std::size_t(node) + 1];
  const Node& r = nodes_[std::size_t(n.right)];
  for (int i = 0; i < 3; ++i) {
    n.min[i] = std::min(l.min[i], r.min[i]);
    n.max[i] = std::max(l.max[i], r.max[i]);
  }
  n.layers = l.layers | r.layers;
}

float QueryTree::InternalArea(std::int32_t node) const {
  const Node& n = nodes_[std::size_t(node)];
  return HalfArea({n.min[0], n.min[1], n.min[2]}, {n.max[0], n.max[1], n.max[2]});
}

void QueryTree::MarkAbove(std::int32_t leaf) {
  // A marked node's ancestors are marked already: the walk stops at the first one.
  for (std::int32_t node = parents_[std::size_t(leaf)]; node >= 0 && !marked_[std::size_t(node)];
       node = parents_[std::size_t(node)]) {
    marked_[std::size_t(node)] = 1;
  }
  anyMarked_ = true;
}

void QueryTree::RefitMarked() {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (!marked_[i]) continue;
    marked_[i] = 0;
    const std::int32_t node = std::int32_t(i);
    area_ -= InternalArea(node);
    Fit(node);
    area_ += InternalArea(node);
  }
  anyMarked_ = false;
  refitDue_ = false;
}

void QueryTree::Prepare() {
  // Newcomers wait in a short list that queries test one by one; a refitted tree stays correct
  // but grows loose. Rebuild when either has gone far enough.
  if (anyMarked_) RefitMarked();
  const bool crowded = int(pending_.size()) > std::max(32, presentCount_ / 16);
  const bool loose = area_ > 1.5 * builtArea_ && area_ > 0.0;
  if (!crowded && !loose) return;
  std::fill(leafOf_.begin(), leafOf_.end(), kNoLeaf);
  pending_.clear();
  items_.clear();
  for (std::uint32_t slot = 0; slot < present_.size(); ++slot) {
    if (present_[slot]) items_.push_back({slot, bounds_[slot].Center(), 0});
  }
  nodes_.clear();
  parents_.clear();
  marked_.clear();
  refitDue_ = anyMarked_ = false;
  area_ = builtArea_ = 0.0;
  if (items_.empty()) return;
  nodes_.reserve(2 * items_.size() - 1);
  parents_.reserve(2 * items_.size() - 1);
  Build(items_.data(), items_.data() + items_.size(), -1);
  marked_.assign(nodes_.size(), 0);
  for (std::int32_t node = 0; node < std::int32_t(nodes_.size()); ++node) {
    if (nodes_[std::size_t(node)].right >= 0) area_ += InternalArea(node);
  }
  builtArea_ = area_;
}

std::int32_t QueryTree::Build(Item* first, Item* last, std::int32_t parent) {
  const std::int32_t index = std::int32_t(nodes_.size());
  nodes_.push_back({});
  parents_.push_back(parent);
  const std::ptrdiff_t count = last - first;
  if (count == 1) {
    nodes_.back().right = -1 - std::int32_t(first->slot);
    leafOf_[first->slot] = index;
    SetLeaf(index, bounds_[first->slot], layers_[first->slot]);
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
      const float cost = leftCost[i - 1] + HalfArea(runMin, runMax) * float(runCount);
      if (runCount < count && cost < bestCost) {
        bestCost = cost;
        bestSplit = i;
      }
    }
    middle = std::partition(first, last, [bestSplit](const Item& it) { return it.bin < bestSplit; });
  }
  if (middle == first || middle == last) {
    middle = first + count / 2;
    std::nth_element(first, middle, last, [axis](const Item& a, const Item& b) {
      return a.centre[axis] < b.centre[axis];
    });
  }
  Build(first, middle, index);  // the left child is index + 1
  const std::int32_t right = Build(middle, last, index);
  nodes_[std::size_t(index)].right = right;
  Fit(index);
  return index;
}

}  // namespace sr::physics
