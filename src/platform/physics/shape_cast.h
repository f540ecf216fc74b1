#pragma once
// Exact sweeps of a sphere (radius 0: a ray) against one box or capsule in the shape's own
// frame, where the shape is centred on the origin and a capsule's axis is y. The physics
// world's queries run these on the colliders its broadphase finds along the way; Bullet's
// general convex casts are iterative and several times slower for these shapes.

#include <glm/vec3.hpp>

namespace sr::physics::cast {

enum class Outcome { Miss, Hit, Overlap };  ///< Overlap: the sphere (or ray) starts inside

struct Result {
  Outcome outcome = Outcome::Miss;
  float t = 0.0f;          ///< distance along the unit direction to first contact
  glm::vec3 normal{0.0f};  ///< shape's surface normal at the contact, facing the sphere
  glm::vec3 point{0.0f};   ///< contact point on the shape's surface
};

// Whether a sphere of radius r at o starts inside the shape (for r 0, a point strictly
// inside): what the sweeps below answer as Overlap, asked before the direction is known.
bool StartsInBox(glm::vec3 o, float r, glm::vec3 halfExtents);
bool StartsInCapsule(glm::vec3 o, float r, float halfSegment, float radius);

// `d` is unit length; only contacts with t in [0, tMax] are hits.
Result SphereVsBox(glm::vec3 o, glm::vec3 d, float r, float tMax, glm::vec3 halfExtents);
// A capsule whose cap centres are (0, ±halfSegment, 0); halfSegment 0 makes it a sphere.
Result SphereVsCapsule(glm::vec3 o, glm::vec3 d, float r, float tMax, float halfSegment,
                       float radius);

// Sweeps of a capsule whose end-sphere centres are p0 and p1, of radius r, along d (unit), in
// the same frames. Overlap means the capsule starts closer than r; `normal` and `point` then
// give the nearest point of the shape and the way out of it towards the capsule (a zero
// normal when the capsule's segment passes through the shape).
Result CapsuleVsBox(glm::vec3 p0, glm::vec3 p1, glm::vec3 d, float r, float tMax,
                    glm::vec3 halfExtents);
Result CapsuleVsCapsule(glm::vec3 p0, glm::vec3 p1, glm::vec3 d, float r, float tMax,
                        float halfSegment, float radius);

// Smallest t >= 0 at which the ray o + t d (d unit) enters the capsule pa–pb of radius ra,
// for an origin outside it. False when it never does.
bool RayCapsule(glm::vec3 o, glm::vec3 d, glm::vec3 pa, glm::vec3 pb, float ra, float& t);

}  // namespace sr::physics::cast
