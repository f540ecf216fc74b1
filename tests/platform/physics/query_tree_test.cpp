// The query tree against brute force: after random joins, moves, departures and changes of
// layer, a sweep or a box visits exactly the present boxes on its layers that it passes.

#include "platform/physics/query_tree.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <random>
#include <set>

namespace sr::physics {
namespace {

// Whether the sweep passes the box grown by its radius within [0, tMax].
bool Passes(const Sweep& s, const Aabb& box, float tMax) {
  float enter = 0.0f, exit = tMax;
  for (int i = 0; i < 3; ++i) {
    const float lo = box.min[i] - s.radius, hi = box.max[i] + s.radius;
    if (std::abs(s.direction[i]) < 1e-12f) {
      if (s.origin[i] < lo || s.origin[i] > hi) return false;
      continue;
    }
    float t0 = (lo - s.origin[i]) / s.direction[i], t1 = (hi - s.origin[i]) / s.direction[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
  }
  return enter <= exit;
}

// Where the sweep enters the box grown by its radius, for one that Passes.
float Entry(const Sweep& s, const Aabb& box) {
  float enter = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(s.direction[i]) < 1e-12f) continue;
    const float lo = box.min[i] - s.radius, hi = box.max[i] + s.radius;
    const float t0 = (lo - s.origin[i]) / s.direction[i], t1 = (hi - s.origin[i]) / s.direction[i];
    enter = std::max(enter, std::min(t0, t1));
  }
  return enter;
}

bool Meets(const Aabb& a, const Aabb& b) {
  for (int i = 0; i < 3; ++i) {
    if (a.min[i] > b.max[i] || a.max[i] < b.min[i]) return false;
  }
  return true;
}

TEST(QueryTree, VisitsWhatBruteForceFinds) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> across(-50.0f, 50.0f), size(0.1f, 4.0f), unit(0.0f, 1.0f);
  // Few layers, so that most subtrees hold several and a mask both prunes and keeps.
  std::uniform_int_distribution<int> layerOf(0, 5);
  auto layer = [&] { return 1u << layerOf(random); };
  const std::uint32_t masks[] = {~0u, 1u << 2, ~(1u << 2), (1u << 0) | (1u << 5), 0u};
  auto box = [&] {
    const glm::vec3 c(across(random), across(random) * 0.1f, across(random));
    const glm::vec3 h(size(random), size(random), size(random));
    return Aabb{c - h, c + h};
  };
  QueryTree tree;
  std::vector<Aabb> boxes(400);
  std::vector<std::uint32_t> layers(400, 0);
  std::vector<bool> present(400, false);
  for (int round = 0; round < 30; ++round) {
    // Change the set: some join, some move, some leave.
    for (std::uint32_t slot = 0; slot < boxes.size(); ++slot) {
      const float roll = unit(random);
      if (!present[slot] && roll < 0.3f) {
        boxes[slot] = box();
        layers[slot] = layer();  // one that comes back may come on another layer
        tree.Insert(slot, boxes[slot], layers[slot]);
        present[slot] = true;
      } else if (present[slot] && roll < 0.1f) {
        tree.Erase(slot);
        present[slot] = false;
      } else if (roll < 0.5f) {
        boxes[slot] = box();
        if (roll < 0.35f) layers[slot] = layer();
        tree.Move(slot, boxes[slot], layers[slot]);
      } else if (roll < 0.55f) {
        layers[slot] = layer();  // a layer change in place, the box kept
        tree.Move(slot, boxes[slot], layers[slot]);
      }
    }
    tree.Prepare();
    for (int q = 0; q < 50; ++q) {
      const glm::vec3 origin(across(random), 1.0f, across(random));
      const glm::vec3 direction = glm::normalize(glm::vec3(across(random), across(random) * 0.2f,
                                                           across(random)));
      const float radius = q % 2 ? 0.0f : 2.0f * unit(random);
      const float reach = q % 3 ? 30.0f : kInfinity;
      const Sweep s = MakeSweep(origin, direction, radius);
      const std::uint32_t mask = masks[q % std::size(masks)];
      std::multiset<std::uint32_t> expected, visited;  // each once
      for (std::uint32_t slot = 0; slot < boxes.size(); ++slot) {
        if (present[slot] && (layers[slot] & mask) && Passes(s, boxes[slot], reach)) expected.insert(slot);
      }
      float tMax = reach;
      tree.Traverse(s, tMax, [&](std::uint32_t slot, float enter, float exit) {
        EXPECT_LE(enter, exit);
        visited.insert(slot);
      }, mask);
      EXPECT_EQ(visited, expected) << "round " << round << " query " << q << " mask " << mask;

      // As a nearest-hit query prunes: each visit lowers tMax to its entry, and the nearest
      // entry must still be reached whatever lies in the tree before it.
      float nearest = reach, found = reach;
      for (const std::uint32_t slot : expected) nearest = std::min(nearest, Entry(s, boxes[slot]));
      tMax = reach;
      tree.Traverse(s, tMax, [&](std::uint32_t, float enter, float) {
        found = std::min(found, enter);
        tMax = std::min(tMax, enter);
      }, mask);
      if (expected.empty()) {
        EXPECT_EQ(found, reach);
      } else {
        EXPECT_NEAR(found, nearest, 1e-4f * std::max(1.0f, nearest)) << "round " << round << " query " << q;
      }

      const Aabb region = box();
      expected.clear();
      visited.clear();
      for (std::uint32_t slot = 0; slot < boxes.size(); ++slot) {
        if (present[slot] && (layers[slot] & mask) && Meets(boxes[slot], region)) expected.insert(slot);
      }
      tree.ForEachOverlapping(region, [&](std::uint32_t slot) { visited.insert(slot); }, mask);
      EXPECT_EQ(visited, expected) << "round " << round << " box " << q << " mask " << mask;
    }
  }
}

TEST(QueryTree, ANewcomerThatLeavesAndComesBackIsVisitedOnce) {
  QueryTree tree;
  tree.Insert(0, {glm::vec3(-1.0f), glm::vec3(1.0f)});
  tree.Prepare();
  const Aabb later{glm::vec3(4, -1, -1), glm::vec3(6, 1, 1)};
  tree.Insert(1, later);  // waits in the newcomers' list
  tree.Erase(1);
  tree.Insert(1, later);
  tree.Prepare();
  std::vector<std::uint32_t> visited;
  float tMax = kInfinity;
  tree.Traverse(MakeSweep({-5, 0, 0}, {1, 0, 0}, 0.0f), tMax,
                [&](std::uint32_t slot, float, float) { visited.push_back(slot); });
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{0, 1}));
  tree.Erase(0);
  visited.clear();
  tree.Traverse(MakeSweep({-5, 0, 0}, {1, 0, 0}, 0.0f), tMax,
                [&](std::uint32_t slot, float, float) { visited.push_back(slot); });
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{1}));
}

// Whole subtrees emptied by departures pass nothing after the refit, and what stays is found.
TEST(QueryTree, EmptiedSubtreesPassNothing) {
  QueryTree tree;
  for (std::uint32_t i = 0; i < 64; ++i) {
    const glm::vec3 c(float(i % 8) * 3.0f, 0.0f, float(i / 8) * 3.0f);
    tree.Insert(i, {c - 0.5f, c + 0.5f}, 1u << (i % 3));
  }
  tree.Prepare();
  for (std::uint32_t i = 0; i < 64; ++i) {
    if (i != 27) tree.Erase(i);
  }
  tree.Prepare();
  std::vector<std::uint32_t> visited;
  tree.ForEachOverlapping({glm::vec3(-100.0f), glm::vec3(100.0f)},
                          [&](std::uint32_t slot) { visited.push_back(slot); });
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{27}));
  for (int row = 0; row < 8; ++row) {
    float tMax = kInfinity;
    tree.Traverse(MakeSweep({-10, 0, float(row) * 3.0f}, {1, 0, 0}, 1.0f), tMax,
                  [&](std::uint32_t slot, float, float) { visited.push_back(slot); });
  }
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{27, 27}));
  tree.Insert(5, {glm::vec3(14.5f, -0.5f, -0.5f), glm::vec3(15.5f, 0.5f, 0.5f)});  // its old leaf, refilled
  tree.Prepare();
  visited.clear();
  float tMax = kInfinity;
  tree.Traverse(MakeSweep({-10, 0, 0}, {1, 0, 0}, 0.0f), tMax,
                [&](std::uint32_t slot, float, float) { visited.push_back(slot); });
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{5}));
}

TEST(QueryTree, NearestFirstLetsAQueryStopEarly) {
  QueryTree tree;
  for (std::uint32_t i = 0; i < 100; ++i) {
    const glm::vec3 c(float(i) * 3.0f, 0.0f, 0.0f);
    tree.Insert(i, {c - 0.5f, c + 0.5f});
  }
  tree.Prepare();
  const Sweep s = MakeSweep({-10, 0, 0}, {1, 0, 0}, 0.0f);
  std::vector<std::uint32_t> order;
  float tMax = kInfinity;
  tree.Traverse(s, tMax, [&](std::uint32_t slot, float enter, float) {
    order.push_back(slot);
    tMax = enter;  // as a nearest-hit query does on its first hit
  });
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0}));
}

}  // namespace
}  // namespace sr::physics
