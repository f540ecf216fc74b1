#pragma once
// The engine's math conventions, which every angle in the game assumes.
//
//   - Left-handed coordinates: +x right, +y up, +z forward.
//   - Angles are in degrees at every interface (GLM's own functions take radians).
//   - A positive angle about an axis turns the other two axes the way the left-hand rule says:
//     about +y, +z turns toward +x (a positive yaw looks right); about +x, +z turns toward -y
//     (a positive pitch looks down); about +z, +x turns toward +y.
//   - Euler angles are (pitch x, yaw y, roll z), applied roll first, then pitch, then yaw:
//     QuatFromEuler(e) = AngleAxis(e.y, up) * AngleAxis(e.x, right) * AngleAxis(e.z, forward).
//
// Why these agree with GLM: a unit quaternion q rotates v as q v q*, a formula that knows no
// handedness. Written out in components it turns +z toward +x about +y, which in our left-handed
// frame is exactly the rule above, so glm::quat, glm::angleAxis and `q * v` are used as they are.
// What GLM does assume a right-handed frame for is its camera helpers (lookAt, quatLookAt) and
// its Euler helpers (eulerAngles, quat(vec3), yaw/pitch/roll, which use another order): none of
// them are used here, and game code should not use them either.
//
// Unless a comment says otherwise the thresholds are 1e-5 for a zero vector, 1e-15 for the
// angle between vectors and 0.999999 for equal rotations.

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr::math {

inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kBack{0.0f, 0.0f, -1.0f};
inline constexpr glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // (w, x, y, z)

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// ---- Scalars ----------------------------------------------------------------------------------

inline float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// a + (b - a) * t with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Where `value` lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);

// t wrapped into 0..length (length > 0): Repeat(370, 360) = 10, Repeat(-10, 360) = 350.
float Repeat(float t, float length);

// t bouncing between 0 and length: 0, 1, ... length, ... 1, 0, 1 ...
float PingPong(float t, float length);

// `current` moved toward `target` by at most maxDelta (never past it).
float MoveTowards(float current, float target, float maxDelta);

// The shortest difference target - current between two angles, in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

// Like MoveTowards and Lerp, for angles in degrees, taking the short way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);

// Moves `current` toward `target` like a critically damped spring that takes about smoothTime
// (seconds) to get there, never faster than maxSpeed (units a second). `velocity` is the state
// the caller keeps between calls; deltaTime is the step in seconds (the caller chooses the clock).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

// ---- Vectors -----------------------------------------------------------------------------------

// v scaled to length 1, or the zero vector when v is 1e-5 long or shorter.
glm::vec3 Normalize(const glm::vec3& v);

// The unsigned angle between two vectors, in degrees, 0..180; 0 when the product of their
// lengths is below 1e-15.
float Angle(const glm::vec3& from, const glm::vec3& to);

// Angle(from, to) with the sign of dot(cross(from, to), axis), a zero dot counting as positive:
// positive when a positive turn about `axis` carries `from` toward `to`, so that for vectors
// perpendicular to the axis AngleAxis(SignedAngle(from, to, axis), axis) * from points along to.
// With axis = up, a target to the right of forward is positive.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Linear interpolation with t clamped to 0..1.
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

// Spherical interpolation of directions with lengths interpolated linearly; t clamped to 0..1.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

// `current` moved in a straight line toward `target` by at most maxDistance (world units).
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);

// SmoothDamp of each component, with maxSpeed limiting the length of the step.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);

// ---- Rotations ---------------------------------------------------------------------------------

// A rotation of `degrees` about `axis` (normalised here; a zero axis gives the identity).
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

// The rotation of Euler angles (pitch x, yaw y, roll z) in degrees, applied z, then x, then y.
glm::quat QuatFromEuler(const glm::vec3& degrees);
inline glm::quat QuatFromEuler(float pitch, float yaw, float roll) { return QuatFromEuler(glm::vec3(pitch, yaw, roll)); }

// The Euler angles (pitch, yaw, roll) of a rotation, each in [0, 360): QuatFromEuler of the
// result is the same rotation. Pitch comes out in [0, 90] or [270, 360). At a pitch of ±90°
// (looking straight down or up) yaw and roll turn about the same axis; roll is then 0.
glm::vec3 EulerAngles(const glm::quat& rotation);

// The rotation whose forward (+z) points along `forward` and whose up lies in the plane of
// forward and `up`, on up's side. A zero forward gives the identity. When forward is parallel
// to up, up cannot choose the roll: the result is the shortest turn from +z to forward
// (LookRotation(+y) is a pitch of -90°, Euler (270, 0, 0)).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// The shortest rotation that turns direction `from` onto direction `to`. Opposite directions
// turn 180° about an axis perpendicular to `from` (about +y when `from` is horizontal).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// The angle between two rotations in degrees, 0..180: with x = min(|a·b|, 1) (four-component
// dot product), 0 when x is above 0.999999, else 2 acos(x).
float Angle(const glm::quat& a, const glm::quat& b);

// Spherical interpolation along the shorter arc, t clamped to 0..1; the result is normalised.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);

// Normalised linear interpolation along the shorter arc, t clamped to 0..1.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);

// `from` turned toward `to` by at most maxDegrees (reaches `to` exactly when it is that close).
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// The axes of a rotation: where it sends +z, +x and +y.
inline glm::vec3 Forward(const glm::quat& rotation) { return rotation * kForward; }
inline glm::vec3 Right(const glm::quat& rotation) { return rotation * kRight; }
inline glm::vec3 Up(const glm::quat& rotation) { return rotation * kUp; }

}  // namespace sr::math
