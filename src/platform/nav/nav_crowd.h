#pragma once
// Agents walking a navigation mesh together (DetourCrowd): paths, steering, avoidance of each
// other and of walls. On top of dtCrowd this adds what the game's NavAgent needs and dtCrowd
// has not: a stopping distance with braking, a stopped flag that holds the agent still, an
// enabled flag, a facing that turns at an angular speed, and Warp for agents moved by game code.
//
// Agents are named by generation-checked ids: an id of a removed agent is no longer valid, and
// asking about it is a programming error (asserted; defaults are returned in release builds).
// All times are seconds of game time: Update takes the frame's scaled delta time.

#include "platform/nav/nav_mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace sr {

struct NavAgentId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 never names an agent.
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(NavAgentId, NavAgentId) = default;
};

// How hard an agent works to steer around other agents (dtCrowd's sampling quality).
enum class NavAvoidance : std::uint8_t { None, Low, Medium, Good, High };

struct NavAgentParams {
  float radius = 0.5f;           ///< World units. [> 0]
  float height = 2.0f;           ///< World units. [> 0]
  float speed = 3.5f;            ///< World units per second: top speed along the path. [>= 0]
  float acceleration = 8.0f;     ///< World units per second²: speeding up, and braking to stop. [> 0]
  float angularSpeed = 120.0f;   ///< Degrees per second: how fast the facing turns toward the motion.
  float stoppingDistance = 0.0f; ///< World units: the agent brakes to a stop once its remaining
                                 ///< path is this short. [>= 0]
  NavAvoidance avoidance = NavAvoidance::Good;
};

// Where an agent's path stands.
enum class NavAgentPath : std::uint8_t {
  None,      ///< No destination.
  Pending,   ///< A destination is set; the path is still being searched.
  Complete,  ///< The path reaches the destination.
  Partial,   ///< The destination cannot be reached; the path ends at the nearest reachable point.
  Invalid,   ///< The search failed, or the agent is off the mesh.
};

class NavCrowd {
 public:
  struct Settings {
    int maxAgents = 256;          ///< Enabled agents at one time.
    float maxAgentRadius = 1.0f;  ///< World units; agents may be larger, but neighbours are
                                  ///< searched on a grid of this scale.
    // Half sizes of the box searched for the mesh around destinations and warps, world units.
    glm::vec3 searchExtents = NavMesh::kDefaultSearchExtents;
  };

  explicit NavCrowd(std::shared_ptr<const NavMesh> mesh) : NavCrowd(std::move(mesh), Settings{}) {}
  NavCrowd(std::shared_ptr<const NavMesh> mesh, Settings settings);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  const NavMesh& mesh() const;

  // --- Agents ----------------------------------------------------------------------------------

  // Adds an enabled agent at the mesh point nearest `position`. An agent with no mesh nearby
  // (or beyond maxAgents) is still added but stands off the mesh (IsOnMesh false) until a Warp
  // or an enable finds room for it.
  NavAgentId Add(glm::vec3 position, const NavAgentParams& params = {});
  void Remove(NavAgentId id);
  bool Contains(NavAgentId id) const;
  int Count() const;  ///< Agents added and not removed, enabled or not.

  const NavAgentParams& Params(NavAgentId id) const;
  void SetParams(NavAgentId id, const NavAgentParams& params);
  void SetSpeed(NavAgentId id, float speed);
  void SetAcceleration(NavAgentId id, float acceleration);
  void SetAngularSpeed(NavAgentId id, float degreesPerSecond);
  void SetStoppingDistance(NavAgentId id, float distance);

  // --- Destination and path --------------------------------------------------------------------

  // Sends the agent toward the mesh point nearest `target`; false (and the old destination
  // kept) when no mesh is near the target. A new destination near the current one bends the
  // existing path instead of searching again, so chasing a moving target every frame is cheap.
  bool SetDestination(NavAgentId id, glm::vec3 target);
  // The destination as set: the mesh point nearest to what was asked. The agent's own
  // position when it has none.
  glm::vec3 Destination(NavAgentId id) const;
  bool HasDestination(NavAgentId id) const;
  // Forgets the destination; the agent brakes to a stop.
  void ResetPath(NavAgentId id);

  NavAgentPath PathState(NavAgentId id) const;
  bool PathPending(NavAgentId id) const { return PathState(id) == NavAgentPath::Pending; }
  // World units along the path from the agent to its end, as of the last Update: 0 without a
  // destination, infinity while pending or when there is no path.
  float RemainingDistance(NavAgentId id) const;

  // --- Motion ----------------------------------------------------------------------------------

  // A stopped agent holds still where it stands (velocity zero, not pushed by others) but keeps
  // its destination and path; releasing it resumes the walk.
  void SetStopped(NavAgentId id, bool stopped);
  bool IsStopped(NavAgentId id) const;

  // A disabled agent leaves the crowd (others no longer avoid it) and keeps its position,
  // facing and destination; enabling it puts it back where it was, and it walks on.
  void SetEnabled(NavAgentId id, bool enabled);
  bool IsEnabled(NavAgentId id) const;

  glm::vec3 Position(NavAgentId id) const;
  glm::vec3 Velocity(NavAgentId id) const;  ///< World units per second.
  // Unit horizontal direction the agent faces; it turns toward its motion at angularSpeed.
  glm::vec3 Facing(NavAgentId id) const;
  // Turns the agent at once (game code that sets its rotation, such as an attack facing its
  // target). A direction with no horizontal part is ignored.
  void SetFacing(NavAgentId id, glm::vec3 forward);

  bool IsOnMesh(NavAgentId id) const;
  // Puts the agent at the mesh point nearest `position` (the transform was moved by game code).
  // A move of at most 1 world unit that the surface allows (a leap, a push) keeps the path and
  // velocity; a longer one, or one through a wall, is a jump that stops the agent and searches
  // its path again. False, with the agent unchanged, when no mesh is near.
  bool Warp(NavAgentId id, glm::vec3 position);

  // Moves every enabled agent by `dt` seconds of game time. [dt > 0; 0 does nothing]
  void Update(float dt);

 private:
  struct Impl;  // dtCrowd and the agents' own state; in nav_crowd.cpp
  std::unique_ptr<Impl> impl_;
};

}  // namespace sr
