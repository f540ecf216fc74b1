#pragma once
// Exact overlap and distance tests between boxes and capsules in world space (a sphere is a
// capsule whose two ends coincide). The physics world's overlaps and the character motor's
// depenetration run these on the colliders the query tree finds; Bullet's contact test works
// out a full contact with its depth for every candidate, where these only answer how far
// apart two shapes are.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace sr::physics::overlap {

// How close two shapes may come and still count as touching: rounding in poses far from the
// origin moves surfaces by a few hundredths of a millimetre.
inline constexpr float kTouchTolerance = 1e-4f;

struct Box {
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};  ///< columns: the box's local x, y and z in world space (unit)
  glm::vec3 half{0.5f};
};

struct Capsule {
  glm::vec3 a{0.0f};  ///< centre of one end sphere
  glm::vec3 b{0.0f};  ///< centre of the other (a == b: a sphere)
  float radius = 0.5f;
};

// Whether the shapes touch or overlap, to within kTouchTolerance.
bool Overlaps(const Box& x, const Box& y);
bool Overlaps(const Capsule& x, const Capsule& y);
bool Overlaps(const Capsule& x, const Box& y);

// The closest points of two segments: s and t along p0→p1 and q0→q1, in [0, 1].
void ClosestOnSegments(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1, float& s,
                       float& t);

// The point of segment p0→p1 nearest an axis-aligned box centred on the origin, in the box's
// frame: `along` in [0, 1] and the squared distance from there to the box (0 when the segment
// passes through it).
float SegmentBoxDistanceSquared(glm::vec3 p0, glm::vec3 p1, glm::vec3 half, float& along);

}  // namespace sr::physics::overlap
