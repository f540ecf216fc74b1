#include "platform/physics/shape_overlap.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>

namespace sr::physics::overlap {

void ClosestOnSegments(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1, float& s,
                       float& t) {
  // Ericson, Real-Time Collision Detection, 5.1.9.
  constexpr float kEpsilon = 1e-12f;
  const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  if (a <= kEpsilon && e <= kEpsilon) {
    s = t = 0.0f;
    return;
  }
  if (a <= kEpsilon) {
    s = 0.0f;
    t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  const float c = glm::dot(d1, r);
  if (e <= kEpsilon) {
    t = 0.0f;
    s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  const float b = glm::dot(d1, d2);
  const float denominator = a * e - b * b;
  s = denominator > kEpsilon * a * e ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f)
                                     : 0.0f;
  t = (b * s + f) / e;
  if (t < 0.0f) {
    t = 0.0f;
    s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (t > 1.0f) {
    t = 1.0f;
    s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

float SegmentBoxDistanceSquared(glm::vec3 p0, glm::vec3 p1, glm::vec3 half, float& along) {
  // The squared distance to a convex box is convex along the segment; its slope is
  // 2 (p - nearest(p)) · (p1 - p0). Bisect on the slope's sign.
  const glm::vec3 d = p1 - p0;
  auto offset = [&](float t) {
    const glm::vec3 p = p0 + d * t;
    return p - glm::clamp(p, -half, half);
  };
  auto slope = [&](float t) { return glm::dot(offset(t), d); };
  float low = 0.0f, high = 1.0f;
  if (slope(0.0f) >= 0.0f) {
    high = 0.0f;
  } else if (slope(1.0f) <= 0.0f) {
    low = 1.0f;
  } else {
    for (int i = 0; i < 40 && high - low > 1e-7f; ++i) {
      const float middle = 0.5f * (low + high);
      const float g = slope(middle);
      if (g == 0.0f) {
        low = high = middle;
        break;
      }
      (g < 0.0f ? low : high) = middle;
    }
  }
  along = 0.5f * (low + high);
  const glm::vec3 gap = offset(along);
  return glm::dot(gap, gap);
}

bool Overlaps(const Capsule& x, const Capsule& y) {
  float s = 0.0f, t = 0.0f;
  ClosestOnSegments(x.a, x.b, y.a, y.b, s, t);
  const glm::vec3 gap = (x.a + (x.b - x.a) * s) - (y.a + (y.b - y.a) * t);
  const float reach = x.radius + y.radius + kTouchTolerance;
  return glm::dot(gap, gap) <= reach * reach;
}

bool Overlaps(const Capsule& x, const Box& y) {
  const glm::mat3 toBox = glm::transpose(y.axes);
  const glm::vec3 a = toBox * (x.a - y.center);
  const glm::vec3 b = toBox * (x.b - y.center);
  const float reach = x.radius + kTouchTolerance;
  const float reach2 = reach * reach;
  // Cheap answers first: an end sphere touching, or the segment's box clear of the grown box.
  for (const glm::vec3& p : {a, b}) {
    const glm::vec3 gap = p - glm::clamp(p, -y.half, y.half);
    if (glm::dot(gap, gap) <= reach2) return true;
  }
  const glm::vec3 grown = y.half + reach;
  const glm::vec3 low = glm::min(a, b), high = glm::max(a, b);
  if (glm::any(glm::greaterThan(low, grown)) || glm::any(glm::lessThan(high, -grown))) {
    return false;
  }
  float along = 0.0f;
  return SegmentBoxDistanceSquared(a, b, y.half, along) <= reach2;
}

bool Overlaps(const Box& x, const Box& y) {
  // Separating axes: the three faces of each box and the nine edge-edge crosses (Ericson,
  // 4.4.1). A small term on the rotation keeps near-parallel edges from a false separation.
  constexpr float kParallel = 1e-6f;
  glm::mat3 r, absR;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[j][i] = glm::dot(x.axes[i], y.axes[j]);  // r[j][i]: row i, column j
      absR[j][i] = std::abs(r[j][i]) + kParallel;
    }
  }
  const glm::vec3 world = y.center - x.center;
  const glm::vec3 t(glm::dot(world, x.axes[0]), glm::dot(world, x.axes[1]),
                    glm::dot(world, x.axes[2]));
  const glm::vec3& ha = x.half;
  const glm::vec3& hb = y.half;
  auto R = [&](int i, int j) { return r[j][i]; };
  auto A = [&](int i, int j) { return absR[j][i]; };
  constexpr float tol = kTouchTolerance;
  for (int i = 0; i < 3; ++i) {
    const float ra = ha[i];
    const float rb = hb[0] * A(i, 0) + hb[1] * A(i, 1) + hb[2] * A(i, 2);
    if (std::abs(t[i]) > ra + rb + tol) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * A(0, j) + ha[1] * A(1, j) + ha[2] * A(2, j);
    const float rb = hb[j];
    const float distance = t[0] * R(0, j) + t[1] * R(1, j) + t[2] * R(2, j);
    if (std::abs(distance) > ra + rb + tol) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Axis: x's axis i crossed with y's axis j; unnormalised, so the tolerance is scaled
      // by the cross's length.
      const float ra = ha[i1] * A(i2, j) + ha[i2] * A(i1, j);
      const float rb = hb[j1] * A(i, j2) + hb[j2] * A(i, j1);
      const float distance = t[i2] * R(i1, j) - t[i1] * R(i2, j);
      const float sine = std::sqrt(std::max(1.0f - R(i, j) * R(i, j), 0.0f));
      if (std::abs(distance) > ra + rb + tol * sine) return false;
    }
  }
  return true;
}

}  // namespace sr::physics::overlap
