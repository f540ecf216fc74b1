#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace sr::math {
namespace {

constexpr double kDegD = 57.29577951308232;
constexpr double kRadD = 0.017453292519943295;

// A unit vector perpendicular to the unit vector v: the horizontal-plane choice (+y, the
// turning axis a player would expect) unless v is nearly vertical.
glm::vec3 Perpendicular(const glm::vec3& v) {
  glm::vec3 axis = kUp - v * glm::dot(v, kUp);
  if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(v, kRight);
  return glm::normalize(axis);
}

// Degrees wrapped into [0, 360), without the 360 that rounding a tiny negative to float makes.
float PositiveDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped + 0.0);  // + 0.0 turns -0 into 0
  return result >= 360.0f ? 0.0f : result;
}

glm::dquat ToDouble(const glm::quat& q) { return glm::dquat(q.w, q.x, q.y, q.z); }
glm::quat ToFloat(const glm::dquat& q) {
  return glm::quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
}

}  // namespace

// ---- Scalars ----------------------------------------------------------------------------------

float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  return delta > 180.0f ? delta - 360.0f : delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// The spring of Game Programming Gems 4, §1.10, with exp(-x) approximated by a cubic.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((goal - current > 0.0f) == (output > goal)) {  // overshot: stop at the goal
    output = goal;
    velocity = 0.0f;
  }
  return output;
}

// ---- Vectors -----------------------------------------------------------------------------------

glm::vec3 Normalize(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const glm::dvec3 a(from), b(to);
  const double denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denominator < 1e-15) return 0.0f;
  const double cosine = std::clamp(glm::dot(a, b) / denominator, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine) * kDegD);
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float sign = glm::dot(glm::cross(from, to), axis) >= 0.0f ? 1.0f : -1.0f;
  return Angle(from, to) * sign;
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
  t = Clamp01(t);
  const float lengthA = glm::length(a);
  const float lengthB = glm::length(b);
  if (lengthA < 1e-5f || lengthB < 1e-5f) return LerpUnclamped(a, b, t);
  const float length = LerpUnclamped(lengthA, lengthB, t);
  const glm::vec3 directionA = a / lengthA;
  const float cosine = glm::dot(a, b) / (lengthA * lengthB);
  if (cosine > 1.0f - 1e-5f) return LerpUnclamped(a, b, t);
  glm::vec3 axis;
  float angle;
  if (cosine < -1.0f + 1e-5f) {
    axis = Perpendicular(directionA);
    angle = glm::pi<float>() * t;
  } else {
    axis = glm::normalize(glm::cross(a, b));
    angle = std::acos(cosine) * t;
  }
  return (glm::angleAxis(angle, axis) * directionA) * length;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
  const glm::vec3 toTarget = target - current;
  const float squared = glm::dot(toTarget, toTarget);
  if (squared == 0.0f || (maxDistance >= 0.0f && squared <= maxDistance * maxDistance)) return target;
  return current + toTarget / std::sqrt(squared) * maxDistance;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 goal = target;
  const float maxChange = maxSpeed * smoothTime;
  glm::vec3 change = current - target;
  const float squared = glm::dot(change, change);
  if (squared > maxChange * maxChange) change *= maxChange / std::sqrt(squared);
  const glm::vec3 clampedTarget = current - change;
  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = clampedTarget + (change + temp) * decay;
  if (glm::dot(goal - current, output - goal) > 0.0f) {  // overshot: stop at the goal
    output = goal;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

// ---- Rotations ---------------------------------------------------------------------------------

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  const float length = glm::length(axis);
  if (length < 1e-12f) return kIdentity;
  const glm::dvec3 unit = glm::dvec3(axis) / static_cast<double>(length);
  return ToFloat(glm::angleAxis(degrees * kRadD, unit));
}

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  // Most rotations made here turn about one or two axes (a body's yaw, a look without roll):
  // a zero angle is the identity exactly, and skipping its sine and cosine leaves the product
  // as it was.
  auto about = [](float angle, const glm::dvec3& axis) {
    return angle == 0.0f ? glm::dquat(1.0, 0.0, 0.0, 0.0) : glm::angleAxis(angle * kRadD, axis);
  };
  const glm::dquat yaw = about(degrees.y, glm::dvec3(0, 1, 0));
  const glm::dquat pitch = about(degrees.x, glm::dvec3(1, 0, 0));
  const glm::dquat roll = about(degrees.z, glm::dvec3(0, 0, 1));
  return ToFloat(yaw * pitch * roll);
}

// With R = Ry Rx Rz (rows r, columns c):
//   R[1][2] = -sin x,  R[0][2] = sin y cos x,  R[2][2] = cos y cos x,
//   R[1][0] = cos x sin z,  R[1][1] = cos x cos z.
// At cos x = 0 only y - z (pitch +90) or y + z (pitch -90) is determined: R[0][0] and R[2][0]
// then give it, and z is taken as 0.
glm::vec3 EulerAngles(const glm::quat& rotation) {
  glm::dquat q = ToDouble(rotation);
  const double norm = glm::length(q);
  if (norm < 1e-12) return glm::vec3(0.0f);
  q = q / norm;
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  const double m02 = 2.0 * (x * z + w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double sinPitch = std::clamp(2.0 * (w * x - y * z), -1.0, 1.0);

  double pitch, yaw, roll;
  // Within ~0.026° of straight up or down, yaw and roll read from the small elements would be
  // split by the float rounding of the quaternion, not by the rotation: a camera with no roll
  // could come back with degrees of it, and the look code, which drops the roll, would lose that
  // much yaw. So the roll is 0 there; the rotation comes back to within 0.026°.
  if (std::fabs(sinPitch) < 1.0 - 1e-7) {
    pitch = std::atan2(sinPitch, std::hypot(m10, m11));
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m20 = 2.0 * (x * z - w * y);
    pitch = std::copysign(glm::half_pi<double>(), sinPitch);
    yaw = std::atan2(-m20, m00);
    roll = 0.0;
  }
  return glm::vec3(PositiveDegrees(pitch * kDegD), PositiveDegrees(yaw * kDegD), PositiveDegrees(roll * kDegD));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const glm::dvec3 f(forward);
  const double forwardLength = glm::length(f);
  if (forwardLength < 1e-5) return kIdentity;
  const glm::dvec3 zAxis = f / forwardLength;
  glm::dvec3 xAxis = glm::cross(glm::dvec3(up), zAxis);
  const double rightLength = glm::length(xAxis);
  if (rightLength < 1e-5) return FromToRotation(kForward, forward);
  xAxis /= rightLength;
  const glm::dvec3 yAxis = glm::cross(zAxis, xAxis);
  // The rotation's columns are where it sends +x, +y and +z.
  return glm::normalize(ToFloat(glm::quat_cast(glm::dmat3(xAxis, yAxis, zAxis))));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const float lengthFrom = glm::length(from);
  const float lengthTo = glm::length(to);
  if (lengthFrom < 1e-5f || lengthTo < 1e-5f) return kIdentity;
  const glm::vec3 a = from / lengthFrom;
  const glm::vec3 b = to / lengthTo;
  const float cosine = glm::dot(a, b);
  if (cosine < -1.0f + 1e-6f) {
    const glm::vec3 axis = Perpendicular(a);
    return glm::quat(0.0f, axis.x, axis.y, axis.z);
  }
  // (1 + cos θ, sin θ n) is the half-angle quaternion scaled by 2 cos(θ/2).
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + cosine, c.x, c.y, c.z));
}

float Angle(const glm::quat& a, const glm::quat& b) {
  const double dot = std::min(std::fabs(glm::dot(ToDouble(a), ToDouble(b))), 1.0);
  if (dot > 0.999999) return 0.0f;
  return static_cast<float>(2.0 * std::acos(dot) * kDegD);
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  const glm::dquat from = ToDouble(a);
  glm::dquat to = ToDouble(b);
  double cosine = glm::dot(from, to);
  if (cosine < 0.0) {  // q and -q are the same rotation; go the short way
    to = -to;
    cosine = -cosine;
  }
  glm::dquat result;
  if (cosine > 0.9995) {
    result = from + (to - from) * static_cast<double>(t);
  } else {
    const double angle = std::acos(cosine);
    const double sine = std::sin(angle);
    result = from * (std::sin((1.0 - t) * angle) / sine) + to * (std::sin(t * angle) / sine);
  }
  return ToFloat(glm::normalize(result));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
  t = Clamp01(t);
  const glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + to * t);
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace sr::math
