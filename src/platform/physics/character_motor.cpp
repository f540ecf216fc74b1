#include "platform/physics/character_motor.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace sr::physics {

namespace {

constexpr int kMaxSlides = 4;      // planes met in one pass before giving up the rest
constexpr float kMinMove = 1e-5f;  // world units
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

float HorizontalLength(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

struct CharacterMotor::Slid {
  glm::vec3 foot;
  CollisionFlags flags = CollisionFlags::None;
  bool blocked = false;  ///< Side: a wall (or too steep a slope) took some of the motion
  bool landed = false;   ///< Down: stopped on walkable ground
};

CharacterMotor::CharacterMotor(PhysicsWorld& world, const CharacterMotorDesc& desc)
    : world_(world), desc_(desc), position_(desc.position), height_(desc.height) {
  assert(desc.radius > 0.0f && desc.height >= 2.0f * desc.radius && desc.skinWidth > 0.0f);
  SetSlopeLimit(desc.slopeLimit);
  ColliderDesc collider;
  collider.shape = Shape::Capsule(desc_.radius, height_);
  collider.pose.position = Center();
  collider.layer = desc_.layer;
  collider.user = desc_.user;
  collider_ = world_.AddCollider(collider);
  BodyDesc body;
  body.isKinematic = true;
  body.useGravity = false;
  body_ = world_.AddBody(collider_, body);
}

CharacterMotor::~CharacterMotor() { world_.RemoveCollider(collider_); }

void CharacterMotor::SetSlopeLimit(float degrees) {
  desc_.slopeLimit = degrees;
  cosSlopeLimit_ = std::cos(glm::radians(std::clamp(degrees, 0.0f, 90.0f)));
}

QueryFilter CharacterMotor::Filter() const {
  return {world_.CollisionMask(world_.GetLayer(collider_)), false, collider_};
}

std::optional<RaycastHit> CharacterMotor::Sweep(glm::vec3 foot, glm::vec3 direction,
                                                float distance) const {
  const float r = desc_.radius;
  const glm::vec3 bottom = foot + glm::vec3(0.0f, r, 0.0f);
  const glm::vec3 top = foot + glm::vec3(0.0f, height_ - r, 0.0f);
  if (moving_) return world_.CapsuleCast(bottom, top, r, direction, distance, nearby_);
  return world_.CapsuleCast(bottom, top, r, direction, distance, Filter());
}

std::optional<RaycastHit> CharacterMotor::Support(const RaycastHit& hit, glm::vec3 foot) const {
  if (hit.normal.y >= cosSlopeLimit_ - 1e-4f) return hit;
  if (hit.normal.y <= 0.0f) return std::nullopt;
  // The capsule's round bottom meets the edge of a step at a slant (Bullet rounds box edges
  // by their margin, too): judge by the surface just beyond the contact, away from the
  // capsule's axis. On an edge that is the step's top; on a steep slope, the slope itself.
  glm::vec3 outward = hit.point - foot;
  outward.y = 0.0f;
  const float length = glm::length(outward);
  outward = length > 1e-6f ? outward / length : glm::vec3(0.0f);
  const glm::vec3 origin = hit.point + outward * 0.02f + kUp * 0.08f;
  auto below = world_.Raycast(origin, -kUp, 0.16f, Filter());
  if (below && below->normal.y >= cosSlopeLimit_ - 1e-4f) return below;
  return std::nullopt;
}

CharacterMotor::Slid CharacterMotor::Slide(glm::vec3 foot, glm::vec3 motion, Pass pass,
                                           float baseY) const {
  Slid out{foot};
  glm::vec3 planes[kMaxSlides];
  int planeCount = 0;
  for (int i = 0; i < kMaxSlides; ++i) {
    const float length = glm::length(motion);
    if (length < kMinMove) break;
    const glm::vec3 dir = motion / length;
    const auto hit = Sweep(out.foot, dir, length + desc_.skinWidth);
    if (!hit) {
      out.foot += motion;
      break;
    }
    glm::vec3 n = hit->normal;
    // Stop a skin's width short of the surface, measured along its normal.
    const float approach = std::max(-glm::dot(dir, n), 0.1f);
    const float advance = std::clamp(hit->distance - desc_.skinWidth / approach, 0.0f, length);
    out.foot += dir * advance;
    motion = dir * (length - advance);

    switch (pass) {
      case Pass::Up:
        out.flags |= CollisionFlags::Above;
        break;
      case Pass::Down:
        out.flags |= CollisionFlags::Below;
        if (Support(*hit, out.foot)) {
          out.landed = true;
          return out;
        }
        break;
      case Pass::Side: {
        // A walkable slope met low on the capsule is walked up; anything else is a wall, and
        // a wall's normal is laid flat so that sliding along it never lifts the capsule.
        const bool slope = n.y >= cosSlopeLimit_ - 1e-4f &&
                           hit->point.y - baseY <= desc_.stepOffset + 1e-3f;
        if (!slope) {
          out.flags |= CollisionFlags::Sides;
          out.blocked = true;
          const glm::vec3 flat(n.x, 0.0f, n.z);
          if (glm::length(flat) > 1e-3f) n = glm::normalize(flat);
        }
        break;
      }
    }

    motion -= n * glm::dot(motion, n);
    for (int p = 0; p < planeCount; ++p) {
      if (glm::dot(motion, planes[p]) >= -1e-6f) continue;
      // Pressed into an earlier plane too: follow the crease of the two.
      glm::vec3 crease = glm::cross(planes[p], n);
      const float creaseLength = glm::length(crease);
      if (creaseLength < 1e-4f) {
        motion = glm::vec3(0.0f);
        break;
      }
      crease /= creaseLength;
      motion = crease * glm::dot(motion, crease);
    }
    planes[planeCount++] = n;
  }
  return out;
}

void CharacterMotor::Depenetrate() {
  // Something moved into the capsule (or it was placed overlapping): push it out.
  for (int i = 0; i < 4; ++i) {
    const auto penetrations = world_.Penetrations(collider_, Filter());
    if (penetrations.empty()) return;
    glm::vec3 push(0.0f);
    for (const auto& p : penetrations) push += p.normal * (p.depth + 0.1f * desc_.skinWidth);
    position_ += push;
    PlaceCollider();
  }
}

void CharacterMotor::PlaceCollider() {
  world_.MoveKinematic(body_, Center(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

CollisionFlags CharacterMotor::Move(glm::vec3 displacement) {
  Depenetrate();
  const glm::vec3 start = position_;
  // Every sweep of the move stays within its length, a step's rise and the ground probe of
  // the capsule where it starts: gather what lies there once.
  const float reach = glm::length(displacement) + desc_.stepOffset + 4.0f * desc_.skinWidth + 0.01f;
  world_.GatherNearby({start - glm::vec3(desc_.radius + reach, reach, desc_.radius + reach),
                       start + glm::vec3(desc_.radius + reach, height_ + reach,
                                         desc_.radius + reach)},
                      Filter(), nearby_);
  moving_ = true;
  const bool wasGrounded = grounded_;
  // Heights are judged from the ground the capsule stands on (it floats a skin above it).
  const float base = wasGrounded ? groundHeight_ : start.y;
  CollisionFlags flags = CollisionFlags::None;
  glm::vec3 foot = start;

  // Sideways, with a step attempt when a wall stops a grounded capsule.
  const glm::vec3 side(displacement.x, 0.0f, displacement.z);
  if (HorizontalLength(side) > kMinMove) {
    Slid plain = Slide(start, side, Pass::Side, base);
    Slid chosen = plain;
    if (plain.blocked && wasGrounded && desc_.stepOffset > 0.0f) {
      const auto ceiling = Sweep(start, kUp, desc_.stepOffset + desc_.skinWidth);
      const float rise =
          ceiling ? std::max(ceiling->distance - desc_.skinWidth, 0.0f) : desc_.stepOffset;
      if (rise > kMinMove) {
        Slid stepped = Slide(start + kUp * rise, side, Pass::Side, base);
        const auto ground = Sweep(stepped.foot, -kUp, rise + desc_.skinWidth);
        const bool further = HorizontalLength(stepped.foot - start) >
                             HorizontalLength(plain.foot - start) + kMinMove;
        const auto support = ground ? Support(*ground, stepped.foot) : std::nullopt;
        if (further && support && support->point.y - base <= desc_.stepOffset + 1e-3f) {
          stepped.foot.y -= std::max(ground->distance - desc_.skinWidth, 0.0f);
          chosen = stepped;
        }
      }
    }
    foot = chosen.foot;
    flags |= chosen.flags;
  }

  // Vertically.
  bool landed = false;
  if (displacement.y > kMinMove) {
    const Slid up = Slide(foot, kUp * displacement.y, Pass::Up, foot.y);
    foot = up.foot;
    flags |= up.flags;
  } else if (displacement.y < -kMinMove) {
    const Slid down = Slide(foot, kUp * displacement.y, Pass::Down, foot.y);
    foot = down.foot;
    flags |= down.flags;
    landed = down.landed;
  }

  // Ground: a short probe, reaching a step's height further while walking on the ground.
  grounded_ = false;
  if (displacement.y <= kMinMove) {
    const float snap = wasGrounded ? desc_.stepOffset : 0.0f;
    const auto ground = Sweep(foot, -kUp, 2.0f * desc_.skinWidth + snap);
    const auto support = ground ? Support(*ground, foot) : std::nullopt;
    if (support) {
      grounded_ = true;
      groundNormal_ = support->normal;
      groundHeight_ = support->point.y;
      flags |= CollisionFlags::Below;
      // Settle a skin's width above it: down onto it, or up off it when closer.
      foot.y -= std::max(ground->distance - desc_.skinWidth, -desc_.skinWidth);
    } else if (landed) {
      grounded_ = true;
      groundNormal_ = kUp;
      groundHeight_ = foot.y;
    }
  }

  moving_ = false;
  position_ = foot;
  flags_ = flags;
  PlaceCollider();
  return flags;
}

CollisionFlags CharacterMotor::Update(const MotorInput& input, float seconds) {
  if (seconds <= 0.0f) return CollisionFlags::None;
  const glm::vec3 before = position_;
  if (grounded_ && verticalSpeed_ < 0.0f) verticalSpeed_ = 0.0f;
  if (input.jump && grounded_) verticalSpeed_ = input.jumpSpeed;
  verticalSpeed_ -= desc_.gravity * seconds;
  const glm::vec3 motion = glm::vec3(input.velocity.x, 0.0f, input.velocity.z) * seconds +
                           input.externalVelocity * seconds + kUp * (verticalSpeed_ * seconds);
  const CollisionFlags flags = Move(motion);
  if (Has(flags, CollisionFlags::Above) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;
  if (grounded_ && verticalSpeed_ < 0.0f) verticalSpeed_ = 0.0f;
  velocity_ = (position_ - before) / seconds;
  return flags;
}

bool CharacterMotor::SetHeight(float height) {
  height = std::max(height, 2.0f * desc_.radius);
  if (height > height_) {
    const auto ceiling = Sweep(position_, kUp, height - height_ + desc_.skinWidth);
    if (ceiling) return false;
  }
  height_ = height;
  world_.SetShape(collider_, Shape::Capsule(desc_.radius, height_));
  PlaceCollider();
  return true;
}

void CharacterMotor::Teleport(glm::vec3 position) {
  position_ = position;
  verticalSpeed_ = 0.0f;
  grounded_ = false;
  velocity_ = glm::vec3(0.0f);
  Pose pose;
  pose.position = Center();
  world_.SetPose(collider_, pose);
}

}  // namespace sr::physics
