#include "platform/physics/shape_cast.h"

#include "platform/physics/shape_overlap.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>

namespace sr::physics::cast {

namespace {

// Smallest t >= 0 where the ray enters the sphere at origin-relative offset `oc`.
bool RaySphere(glm::vec3 oc, glm::vec3 d, float r, float& t) {
  const float b = glm::dot(oc, d);
  const float c = glm::dot(oc, oc) - r * r;
  if (c > 0.0f && b > 0.0f) return false;  // outside and moving away
  const float h = b * b - c;
  if (h < 0.0f) return false;
  t = std::max(-b - std::sqrt(h), 0.0f);
  return true;
}

glm::vec3 ClosestOnSegment(glm::vec3 p, float halfSegment) {
  return {0.0f, std::clamp(p.y, -halfSegment, halfSegment), 0.0f};
}

}  // namespace

bool RayCapsule(glm::vec3 o, glm::vec3 d, glm::vec3 pa, glm::vec3 pb, float ra, float& t) {
  // Inigo Quilez's capsule intersection: the infinite cylinder first, then the nearer cap.
  const glm::vec3 ba = pb - pa;
  const glm::vec3 oa = o - pa;
  const float baba = glm::dot(ba, ba);
  const float bard = glm::dot(ba, d);
  const float baoa = glm::dot(ba, oa);
  const float rdoa = glm::dot(d, oa);
  const float oaoa = glm::dot(oa, oa);
  const float a = baba - bard * bard;
  if (a <= 1e-7f * baba || baba == 0.0f) {
    // Along the axis (or a sphere): whichever cap the ray meets first.
    float t0 = 0.0f, t1 = 0.0f;
    const bool hit0 = RaySphere(oa, d, ra, t0);
    const bool hit1 = RaySphere(o - pb, d, ra, t1);
    if (!hit0 && !hit1) return false;
    t = !hit0 ? t1 : !hit1 ? t0 : std::min(t0, t1);
    return true;
  }
  const float b = baba * rdoa - baoa * bard;
  const float c = baba * oaoa - baoa * baoa - ra * ra * baba;
  const float h = b * b - a * c;
  if (h < 0.0f) return false;
  const float tc = (-b - std::sqrt(h)) / a;
  const float y = baoa + tc * bard;
  if (y > 0.0f && y < baba) {
    if (tc < 0.0f) return false;
    t = tc;
    return true;
  }
  return RaySphere(y <= 0.0f ? oa : o - pb, d, ra, t);
}

bool StartsInCapsule(glm::vec3 o, float r, float halfSegment, float radius) {
  const float reach = radius + r;
  const glm::vec3 away = o - ClosestOnSegment(o, halfSegment);
  return glm::dot(away, away) < reach * reach;
}

bool StartsInBox(glm::vec3 o, float r, glm::vec3 h) {
  if (r > 0.0f) {
    const glm::vec3 gap = o - glm::clamp(o, -h, h);
    return glm::dot(gap, gap) < r * r;
  }
  return std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z;
}

Result SphereVsCapsule(glm::vec3 o, glm::vec3 d, float r, float tMax, float halfSegment,
                       float radius) {
  Result result;
  const float reach = radius + r;
  if (StartsInCapsule(o, r, halfSegment, radius)) {
    result.outcome = Outcome::Overlap;
    return result;
  }
  float t = 0.0f;
  if (!RayCapsule(o, d, {0.0f, -halfSegment, 0.0f}, {0.0f, halfSegment, 0.0f}, reach, t) ||
      t > tMax) {
    return result;
  }
  const glm::vec3 center = o + d * t;
  const glm::vec3 onAxis = ClosestOnSegment(center, halfSegment);
  glm::vec3 n = center - onAxis;
  const float length = glm::length(n);
  n = length > 1e-6f ? n / length : -d;
  result.outcome = Outcome::Hit;
  result.t = t;
  result.normal = n;
  result.point = onAxis + n * radius;
  return result;
}

Result SphereVsBox(glm::vec3 o, glm::vec3 d, float r, float tMax, glm::vec3 h) {
  Result result;
  // Starting inside (a ray) or overlapping (a sphere).
  if (StartsInBox(o, r, h)) {
    result.outcome = Outcome::Overlap;
    return result;
  }

  // Slabs of the box grown by r (Ericson, Real-Time Collision Detection, 5.5.7).
  const glm::vec3 e = h + r;
  float tEnter = 0.0f, tExit = tMax;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -e[i] || o[i] > e[i]) return result;
      continue;
    }
    const float inverse = 1.0f / d[i];
    float t0 = (-e[i] - o[i]) * inverse;
    float t1 = (e[i] - o[i]) * inverse;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      axis = i;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return result;
  }

  float t = tEnter;
  if (r > 0.0f) {
    // Which region of the grown box was entered: a face, an edge's cylinder or a corner's
    // sphere; only a face is flat.
    const glm::vec3 p = o + d * tEnter;
    unsigned below = 0, above = 0;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < -h[i]) below |= 1u << i;
      if (p[i] > h[i]) above |= 1u << i;
    }
    const unsigned outside = below | above;
    auto corner = [&h](unsigned bits) {
      return glm::vec3((bits & 1) ? h.x : -h.x, (bits & 2) ? h.y : -h.y, (bits & 4) ? h.z : -h.z);
    };
    const int count = int((outside & 1u) + ((outside >> 1) & 1u) + ((outside >> 2) & 1u));
    if (count == 3) {
      float best = tMax + 1.0f;
      bool any = false;
      for (unsigned flip : {1u, 2u, 4u}) {
        float te = 0.0f;
        if (RayCapsule(o, d, corner(above), corner(above ^ flip), r, te) && te < best) {
          best = te;
          any = true;
        }
      }
      if (!any) return result;
      t = best;
    } else if (count == 2) {
      if (!RayCapsule(o, d, corner(below ^ 7u), corner(above), r, t)) return result;
    }
    if (t > tMax) return result;
  }

  const glm::vec3 center = o + d * t;
  const glm::vec3 onBox = glm::clamp(center, -h, h);
  glm::vec3 n = center - onBox;
  const float length = glm::length(n);
  if (length > 1e-6f) {
    n /= length;
  } else {
    n = glm::vec3(0.0f);
    if (axis >= 0) n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    else n = -d;
  }
  result.outcome = Outcome::Hit;
  result.t = t;
  result.normal = n;
  result.point = onBox;
  return result;
}


namespace {

// First t in [0, tMax] at which segment p0–p1, moved by t d, comes within rho of segment
// q0–q1, for segments that start further apart. The points q - p form a parallelogram; this
// is the ray from the origin along d into that parallelogram grown by rho: its two faces and
// the capsules around its four edges.
// `withEdges` false leaves the edges to the caller (the box tests its corners and end spheres
// once, not once for each edge).
bool SweepSegments(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1, glm::vec3 d,
                   float rho, float tMax, float& t, bool withEdges = true) {
  const glm::vec3 zero(0.0f);
  const glm::vec3 eq = q1 - q0, ep = p1 - p0, c0 = q0 - p0;
  float best = tMax;
  bool any = false;
  auto consider = [&](float candidate) {
    if (candidate >= 0.0f && candidate <= best) {
      best = candidate;
      any = true;
    }
  };
  // The edges: each end of one segment against the whole other one.
  const glm::vec3 corners[4] = {c0, c0 + eq, c0 - ep, c0 + eq - ep};
  const int edges[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
  for (const auto& e : edges) {
    if (!withEdges) break;
    float te = 0.0f;
    if (RayCapsule(zero, d, corners[e[0]], corners[e[1]], rho, te)) consider(te);
  }
  // The faces, where the segments cross between their ends.
  const glm::vec3 n = glm::cross(eq, ep);
  const float a = glm::dot(eq, eq), b = glm::dot(eq, ep), c = glm::dot(ep, ep);
  const float det = a * c - b * b;
  if (det > 1e-8f * a * c && a > 0.0f && c > 0.0f) {
    const glm::vec3 unit = n / std::sqrt(glm::dot(n, n));
    const float height = -glm::dot(unit, c0);  // of the origin above the parallelogram
    const float closing = glm::dot(unit, d);
    if (std::abs(height) > rho && height * closing < 0.0f) {
      const float tf = (std::abs(height) - rho) / std::abs(closing);
      if (tf <= best) {
        const glm::vec3 y = d * tf - c0;
        const float yq = glm::dot(y, eq), yp = glm::dot(y, ep);
        const float u = (c * yq - b * yp) / det;
        const float s = (b * yq - a * yp) / det;
        constexpr float kEdge = 1e-6f;
        if (u >= -kEdge && u <= 1.0f + kEdge && s >= -kEdge && s <= 1.0f + kEdge) consider(tf);
      }
    }
  }
  t = best;
  return any;
}

// Where a capsule touching a shape touches it: the nearest points of the capsule's segment
// and the shape's core, and the normal from the core out towards the segment.
struct Touch {
  float distance;
  glm::vec3 onShape;
  glm::vec3 normal;
};

Touch TouchBox(glm::vec3 p0, glm::vec3 p1, glm::vec3 h) {
  float along = 0.0f;
  const float d2 = overlap::SegmentBoxDistanceSquared(p0, p1, h, along);
  const glm::vec3 p = p0 + (p1 - p0) * along;
  const glm::vec3 onBox = glm::clamp(p, -h, h);
  const float distance = std::sqrt(d2);
  return {distance, onBox, distance > 1e-6f ? (p - onBox) / distance : glm::vec3(0.0f)};
}

Touch TouchSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
  float s = 0.0f, u = 0.0f;
  overlap::ClosestOnSegments(p0, p1, q0, q1, s, u);
  const glm::vec3 p = p0 + (p1 - p0) * s, q = q0 + (q1 - q0) * u;
  const float distance = glm::length(p - q);
  return {distance, q, distance > 1e-6f ? (p - q) / distance : glm::vec3(0.0f)};
}

}  // namespace

Result CapsuleVsCapsule(glm::vec3 p0, glm::vec3 p1, glm::vec3 d, float r, float tMax,
                        float halfSegment, float radius) {
  Result result;
  const glm::vec3 q0(0.0f, -halfSegment, 0.0f), q1(0.0f, halfSegment, 0.0f);
  const float rho = r + radius;
  const Touch start = TouchSegment(p0, p1, q0, q1);
  if (start.distance < rho - 1e-6f) {
    result.outcome = Outcome::Overlap;
    result.normal = start.normal;
    result.point = start.onShape + start.normal * radius;
    return result;
  }
  float t = 0.0f;
  if (!SweepSegments(p0, p1, q0, q1, d, rho, tMax, t)) return result;
  const Touch touch = TouchSegment(p0 + d * t, p1 + d * t, q0, q1);
  result.outcome = Outcome::Hit;
  result.t = t;
  result.normal = touch.distance > 1e-6f ? touch.normal : -d;
  result.point = touch.onShape + result.normal * radius;
  return result;
}

Result CapsuleVsBox(glm::vec3 p0, glm::vec3 p1, glm::vec3 d, float r, float tMax, glm::vec3 h) {
  Result result;
  auto clear = [&h](glm::vec3 low, glm::vec3 high) {
    return glm::any(glm::greaterThan(low, h)) || glm::any(glm::lessThan(high, -h));
  };
  const glm::vec3 startLow = glm::min(p0, p1) - r, startHigh = glm::max(p0, p1) + r;
  if (std::isfinite(tMax)) {
    const glm::vec3 reach = d * tMax;
    if (clear(glm::min(startLow, startLow + reach), glm::max(startHigh, startHigh + reach))) {
      return result;  // the whole sweep's bounds pass the box by
    }
  }
  if (!clear(startLow, startHigh)) {
    const Touch start = TouchBox(p0, p1, h);
    if (start.distance < r - 1e-6f) {
      result.outcome = Outcome::Overlap;
      result.normal = start.normal;
      result.point = start.onShape;
      return result;
    }
  }
  // The capsule first meets the box with an end sphere, or with its side on an edge of the
  // box (a face met by the side is met by an end sphere or an edge at the same moment).
  float best = tMax;
  bool any = false;
  for (const glm::vec3& end : {p0, p1}) {
    const Result sphere = SphereVsBox(end, d, r, best, h);
    if (sphere.outcome == Outcome::Hit && sphere.t <= best) {
      best = sphere.t;
      any = true;
    }
  }
  // Corners and edges beyond the box the capsule sweeps through (up to the best contact so
  // far) cannot be met: a wide floor's far edges cost nothing.
  const glm::vec3 reach = d * (std::isfinite(best) ? best : 1e30f);
  const glm::vec3 low = glm::min(glm::min(p0, p1), glm::min(p0 + reach, p1 + reach)) - r;
  const glm::vec3 high = glm::max(glm::max(p0, p1), glm::max(p0 + reach, p1 + reach)) + r;
  for (int bits = 0; bits < 8; ++bits) {
    const glm::vec3 corner((bits & 1) ? h.x : -h.x, (bits & 2) ? h.y : -h.y,
                           (bits & 4) ? h.z : -h.z);
    if (glm::any(glm::lessThan(corner, low)) || glm::any(glm::greaterThan(corner, high))) continue;
    float t = 0.0f;
    if (RayCapsule(glm::vec3(0.0f), d, corner - p0, corner - p1, r, t) && t <= best) {
      best = t;
      any = true;
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    if (h[axis] < low[axis] || -h[axis] > high[axis]) continue;
    for (int corner = 0; corner < 4; ++corner) {
      glm::vec3 a(0.0f);
      a[i] = (corner & 1) ? h[i] : -h[i];
      a[j] = (corner & 2) ? h[j] : -h[j];
      if (a[i] < low[i] || a[i] > high[i] || a[j] < low[j] || a[j] > high[j]) continue;
      glm::vec3 b = a;
      a[axis] = -h[axis];
      b[axis] = h[axis];
      float t = 0.0f;
      if (SweepSegments(p0, p1, a, b, d, r, best, t, false) && t <= best) {
        best = t;
        any = true;
      }
    }
  }
  if (!any) return result;
  const Touch touch = TouchBox(p0 + d * best, p1 + d * best, h);
  result.outcome = Outcome::Hit;
  result.t = best;
  result.normal = touch.distance > 1e-6f ? touch.normal : -d;
  result.point = touch.onShape;
  return result;
}

}  // namespace sr::physics::cast
