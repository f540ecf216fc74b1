#include "platform/physics/shape_cast.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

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

Result SphereVsCapsule(glm::vec3 o, glm::vec3 d, float r, float tMax, float halfSegment,
                       float radius) {
  Result result;
  const float reach = radius + r;
  const glm::vec3 axisPoint = ClosestOnSegment(o, halfSegment);
  const glm::vec3 away = o - axisPoint;
  if (glm::dot(away, away) < reach * reach) {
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
  const glm::vec3 nearest = glm::clamp(o, -h, h);
  if (r > 0.0f) {
    const glm::vec3 gap = o - nearest;
    if (glm::dot(gap, gap) < r * r) {
      result.outcome = Outcome::Overlap;
      return result;
    }
  } else if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) {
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

}  // namespace sr::physics::cast
