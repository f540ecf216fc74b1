#pragma once
// An agent walking the navigation mesh: one agent of its engine's crowd (NavMeshSystem). Its
// transform follows the agent after every frame's navigation; a transform moved by game code
// puts the agent back on the mesh at the nearest point.
//
//   - type: NavAgent
//     speed: 3.5              # world units per second
//     acceleration: 8         # world units per second², speeding up and braking
//     angularSpeed: 120       # degrees per second the facing turns
//     stoppingDistance: 0.5   # world units short of the destination it stops
//     radius: 0.5             # world units
//     height: 2               # world units
//     updatePosition: true    # the transform follows the agent
//     updateRotation: true    # the transform faces where the agent walks
//     obstacleAvoidance: Good # None, Low, Medium, Good or High: how finely it steers round
//                             # other agents; each step down halves its cost in a crowd
//
// A destination set before the mesh exists (before the scene finished loading) is kept and
// sent once the agent joins the crowd. Disabling the component (or its object) takes the agent
// out of the crowd, keeping its destination; enabling it walks on.

#include "platform/engine/component.h"
#include "platform/nav/nav_crowd.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace sr {

class NavMeshSystem;
template <class T> class TypeBuilder;

class NavAgent final : public Component {
 public:
  NavAgent();
  ~NavAgent() override;

  float speed() const { return speed_; }
  void set_speed(float speed);
  float acceleration() const { return acceleration_; }
  void set_acceleration(float acceleration);
  float angularSpeed() const { return angularSpeed_; }
  void set_angularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  void set_stoppingDistance(float distance);
  float radius() const { return radius_; }
  float height() const { return height_; }
  bool updatePosition = true;
  bool updateRotation = true;
  // Read when the agent joins its crowd (it is enabled, or the mesh appears).
  NavAvoidance obstacleAvoidance = NavAvoidance::Good;

  // The destination as the agent has it: the mesh point nearest to what was asked; its own
  // position when it has none.
  glm::vec3 destination() const;
  void set_destination(const glm::vec3& target) { SetDestination(target); }
  // False when no mesh is near the target (the agent keeps its old destination), or when the
  // agent is not on a mesh yet (the target is kept and sent when it joins).
  bool SetDestination(const glm::vec3& target);
  void ResetPath();

  // A stopped agent holds still but keeps its destination and path.
  bool isStopped() const { return stopped_; }
  void set_isStopped(bool stopped);

  glm::vec3 velocity() const;  ///< world units per second
  // World units along the path left: 0 without a destination, infinity while the path is
  // pending or when there is none.
  float remainingDistance() const;
  bool pathPending() const;
  bool hasPath() const;
  NavAgentPath pathStatus() const;
  bool isOnNavMesh() const;

  // Puts the agent (and its transform) at the mesh point nearest `position`; false, with
  // nothing changed, when no mesh is near.
  bool Warp(const glm::vec3& position);

  NavAgentId agentId() const { return id_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Declare(TypeBuilder<NavAgent>& type);

 private:
  friend class NavMeshSystem;

  NavCrowd* crowd() const;
  void Join(NavCrowd& crowd);
  void Leave();
  // Before the crowd moves: take in a move or turn of the transform made by game code.
  void TakeTransform();
  // After the crowd moved: place the transform where the agent stands.
  void PlaceTransform();

  NavAgentParams Params() const;

  float speed_ = 3.5f;             ///< world units per second
  float acceleration_ = 8.0f;      ///< world units per second²
  float angularSpeed_ = 120.0f;    ///< degrees per second
  float stoppingDistance_ = 0.0f;  ///< world units
  float radius_ = 0.5f;            ///< world units
  float height_ = 2.0f;            ///< world units
  bool stopped_ = false;
  std::optional<glm::vec3> pendingDestination_;
  NavMeshSystem* system_ = nullptr;
  NavAgentId id_;
  glm::vec3 placedPosition_{0.0f};  ///< the transform's position as last written
  glm::quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace sr
