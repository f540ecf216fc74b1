// The exact sphere and ray sweeps against boxes and capsules, checked against a numerical
// reference: along a line, the distance to a convex shape is convex, so the first contact is
// found by bisection before the point of closest approach.

#include "platform/physics/shape_cast.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <random>

namespace sr::physics::cast {
namespace {

using Distance = std::function<float(glm::vec3)>;

// First t in [0, tMax] where distance(o + t d) <= r, or -1; -2 when it starts there.
float Reference(const Distance& distance, glm::vec3 o, glm::vec3 d, float r, float tMax) {
  auto at = [&](float t) { return distance(o + d * t) - r; };
  if (at(0.0f) < 0.0f) return -2.0f;
  float lo = 0.0f, hi = tMax;
  for (int i = 0; i < 200; ++i) {  // ternary search for the closest approach
    const float a = lo + (hi - lo) / 3.0f, b = hi - (hi - lo) / 3.0f;
    if (at(a) < at(b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  const float closest = 0.5f * (lo + hi);
  if (at(closest) > 1e-5f) return -1.0f;
  lo = 0.0f;
  hi = closest;
  for (int i = 0; i < 60; ++i) {
    const float mid = 0.5f * (lo + hi);
    if (at(mid) > 0.0f) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

void Compare(const Result& result, float expected, const char* what, int i) {
  if (expected == -2.0f) {
    EXPECT_EQ(result.outcome, Outcome::Overlap) << what << " case " << i;
  } else if (expected < 0.0f) {
    EXPECT_EQ(result.outcome, Outcome::Miss) << what << " case " << i << " t " << result.t;
  } else {
    ASSERT_EQ(result.outcome, Outcome::Hit) << what << " case " << i << " expected " << expected;
    EXPECT_NEAR(result.t, expected, 2e-3f) << what << " case " << i;
  }
}

struct Probe {
  glm::vec3 origin, direction;
  float radius;
};

std::vector<Probe> RandomProbes(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> position(-4.0f, 4.0f), unit(-1.0f, 1.0f),
      radius(0.0f, 1.0f);
  std::vector<Probe> probes;
  for (int i = 0; i < count; ++i) {
    Probe p;
    p.origin = {position(random), position(random), position(random)};
    // Aim near the shape most of the time, so that hits, edges and corners all come up.
    glm::vec3 target = glm::vec3(unit(random), unit(random), unit(random)) * 1.5f;
    p.direction = glm::normalize(target - p.origin + glm::vec3(1e-3f));
    p.radius = i % 4 == 0 ? 0.0f : radius(random);
    probes.push_back(p);
  }
  return probes;
}

TEST(ShapeCast, SphereAndRayAgainstABoxMatchTheReference) {
  const glm::vec3 h(0.5f, 1.0f, 0.25f);
  const Distance box = [h](glm::vec3 p) {  // signed: negative inside
    const glm::vec3 q = glm::abs(p) - h;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
  };
  int i = 0, hits = 0;
  for (const Probe& p : RandomProbes(2000, 7)) {
    const Result result = SphereVsBox(p.origin, p.direction, p.radius, 10.0f, h);
    Compare(result, Reference(box, p.origin, p.direction, p.radius, 10.0f), "box", i++);
    hits += result.outcome == Outcome::Hit;
    if (result.outcome == Outcome::Hit) {
      // The normal points from the contact to the sphere's centre, one radius away.
      const glm::vec3 centre = p.origin + p.direction * result.t;
      EXPECT_NEAR(glm::length(centre - result.point), p.radius, 2e-3f);
      EXPECT_NEAR(glm::length(result.normal), 1.0f, 1e-4f);
      EXPECT_LE(glm::dot(result.normal, p.direction), 1e-4f);
    }
  }
  EXPECT_GT(hits, 500);  // the probes did reach the box
}

TEST(ShapeCast, SphereAndRayAgainstACapsuleMatchTheReference) {
  const float halfSegment = 0.6f, radius = 0.4f;
  const Distance capsule = [&](glm::vec3 p) {
    const glm::vec3 axis(0.0f, std::clamp(p.y, -halfSegment, halfSegment), 0.0f);
    return glm::length(p - axis) - radius;
  };
  int i = 0, hits = 0;
  for (const Probe& p : RandomProbes(2000, 11)) {
    const Result result = SphereVsCapsule(p.origin, p.direction, p.radius, 10.0f, halfSegment,
                                          radius);
    Compare(result, Reference(capsule, p.origin, p.direction, p.radius, 10.0f), "capsule", i++);
    hits += result.outcome == Outcome::Hit;
  }
  EXPECT_GT(hits, 500);
}

// A capsule swept against a box and a capsule: the reference moves the capsule's segment by
// the offset and measures it against the shape at many points along it.
TEST(ShapeCast, CapsulesAgainstABoxAndACapsuleMatchTheReference) {
  const glm::vec3 h(0.5f, 1.0f, 0.25f);
  const float halfSegment = 0.6f, radius = 0.4f;
  auto toBox = [h](glm::vec3 p) {
    const glm::vec3 q = glm::abs(p) - h;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
  };
  auto toCapsule = [&](glm::vec3 p) {
    const glm::vec3 axis(0.0f, std::clamp(p.y, -halfSegment, halfSegment), 0.0f);
    return glm::length(p - axis) - radius;
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int i = 0, boxHits = 0, capsuleHits = 0;
  for (const Probe& p : RandomProbes(600, 13)) {
    const glm::vec3 axis = glm::vec3(unit(random), unit(random), unit(random)) * 0.8f;
    const glm::vec3 p0 = p.origin - axis, p1 = p.origin + axis;
    const float r = 0.05f + 0.5f * std::abs(unit(random));
    auto along = [&](const std::function<float(glm::vec3)>& shape) {
      return [&, shape](glm::vec3 offset) {
        float nearest = 1e30f;
        for (int k = 0; k <= 100; ++k) {
          nearest = std::min(nearest, shape(p0 + (p1 - p0) * (float(k) / 100.0f) + offset));
        }
        return nearest;
      };
    };
    const Result box = CapsuleVsBox(p0, p1, p.direction, r, 10.0f, h);
    Compare(box, Reference(along(toBox), glm::vec3(0.0f), p.direction, r, 10.0f), "box", i);
    const Result capsule = CapsuleVsCapsule(p0, p1, p.direction, r, 10.0f, halfSegment, radius);
    Compare(capsule, Reference(along(toCapsule), glm::vec3(0.0f), p.direction, r, 10.0f),
            "capsule", i);
    ++i;
    for (const Result* result : {&box, &capsule}) {
      if (result->outcome != Outcome::Hit) continue;
      EXPECT_NEAR(glm::length(result->normal), 1.0f, 1e-4f);
      EXPECT_LE(glm::dot(result->normal, p.direction), 1e-4f) << "it faces the capsule";
    }
    boxHits += box.outcome == Outcome::Hit;
    capsuleHits += capsule.outcome == Outcome::Hit;
  }
  EXPECT_GT(boxHits, 150);
  EXPECT_GT(capsuleHits, 150);
}

TEST(ShapeCast, ACapsuleStartingAgainstAShapeSaysWhichWayIsOut) {
  // An upright capsule whose side sinks 5 cm into a box's +x face.
  Result r = CapsuleVsBox({0.85f, -0.5f, 0}, {0.85f, 0.5f, 0}, {-1, 0, 0}, 0.4f, 1.0f,
                          glm::vec3(0.5f, 2.0f, 0.5f));
  ASSERT_EQ(r.outcome, Outcome::Overlap);
  EXPECT_NEAR(r.normal.x, 1.0f, 1e-4f);
  EXPECT_NEAR(r.point.x, 0.5f, 1e-4f);
  // Its segment through the box: no way out to tell.
  r = CapsuleVsBox({0, -0.5f, 0}, {0, 0.5f, 0}, {1, 0, 0}, 0.4f, 1.0f, glm::vec3(0.5f));
  ASSERT_EQ(r.outcome, Outcome::Overlap);
  EXPECT_EQ(r.normal, glm::vec3(0.0f));
  // Parallel to an upright capsule, a little into it.
  r = CapsuleVsCapsule({0.75f, -0.5f, 0}, {0.75f, 0.5f, 0}, {0, 0, 1}, 0.4f, 1.0f, 0.5f, 0.4f);
  ASSERT_EQ(r.outcome, Outcome::Overlap);
  EXPECT_NEAR(r.normal.x, 1.0f, 1e-4f);
}

TEST(ShapeCast, RayAlongACapsulesAxisMeetsItsCap) {
  Result r = SphereVsCapsule({0, 5, 0}, {0, -1, 0}, 0.0f, 10.0f, 1.0f, 0.5f);
  ASSERT_EQ(r.outcome, Outcome::Hit);
  EXPECT_NEAR(r.t, 3.5f, 1e-5f);
  EXPECT_NEAR(r.normal.y, 1.0f, 1e-5f);
  r = SphereVsCapsule({0, -5, 0}, {0, 1, 0}, 0.25f, 10.0f, 0.0f, 0.5f);  // a sphere
  ASSERT_EQ(r.outcome, Outcome::Hit);
  EXPECT_NEAR(r.t, 4.25f, 1e-5f);
}

TEST(ShapeCast, ReachIsRespected) {
  EXPECT_EQ(SphereVsBox({-5, 0, 0}, {1, 0, 0}, 0.5f, 3.9f, glm::vec3(0.5f)).outcome,
            Outcome::Miss);
  EXPECT_EQ(SphereVsBox({-5, 0, 0}, {1, 0, 0}, 0.5f, 4.0f, glm::vec3(0.5f)).outcome,
            Outcome::Hit);
  EXPECT_EQ(SphereVsCapsule({-5, 0, 0}, {1, 0, 0}, 0.0f, 4.4f, 1.0f, 0.5f).outcome,
            Outcome::Miss);
}

}  // namespace
}  // namespace sr::physics::cast
