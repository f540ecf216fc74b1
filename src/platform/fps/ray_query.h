#pragma once
// The one ray the player framework casts (shots, the interaction ray): nearest collider along a
// ray within a distance, against a set of layers, optionally passing through trigger volumes and
// one collider of the caster's own. Answers the collider's component and its object.

#include "platform/engine/layers.h"

#include <glm/glm.hpp>

#include <optional>

namespace sr {
class Collider;
class Engine;
class GameObject;
}  // namespace sr

namespace sr::fps {

struct RayHit {
  Collider* collider = nullptr;  ///< Valid for this frame only.
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;  ///< World units from the origin.
  GameObject& object() const;
};

struct RayRequest {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< Need not be unit length; not zero.
  float maxDistance = 100.0f;             ///< World units.
  LayerMask mask = kDefaultRaycastLayers;
  bool hitTriggers = false;
  const Collider* ignore = nullptr;  ///< The caster's own collider, if any.
};

// None when nothing is hit or the engine has no physics.
std::optional<RayHit> CastRay(const Engine& engine, const RayRequest& request);

}  // namespace sr::fps
