#pragma once
// A built navigation mesh (Detour) and the queries game code and the bot ask of it: the nearest
// point on the mesh, a path between two points, whether a point is on the mesh, and a ray
// along the mesh surface. Made by NavMeshBuilder, or read back from bytes (NavMeshCache).
//
// Queries share one search object, so a NavMesh is used from one thread at a time (the main
// thread); they are const because they leave the mesh itself as it was.

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class dtNavMesh;

namespace sr {

// The agent a mesh was built for; crowds and the bot read it back.
struct NavAgentShape {
  float radius = 0.5f;    ///< World units: walls are kept at least this far from the mesh.
  float height = 2.0f;    ///< World units: the clearance every polygon has above it.
  float maxClimb = 0.4f;  ///< World units: the highest step the mesh walks up.
};

enum class NavPathStatus : std::uint8_t {
  Complete,  ///< The path reaches the requested end.
  Partial,   ///< The end cannot be reached; the path ends at the reachable point nearest to it.
  Invalid,   ///< No path: the start or the end is not near the mesh.
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  // Corner points from the start (on the mesh) to the end, both included; empty when invalid.
  std::vector<glm::vec3> corners;

  float Length() const;  ///< World units along the corners.
};

struct NavRaycastHit {
  bool hit = false;         ///< A mesh border (wall) was met before the end point.
  glm::vec3 position{0.0f}; ///< Where the ray stopped: the wall, or the end point, on the mesh.
  glm::vec3 normal{0.0f};   ///< The wall's horizontal normal when hit, else zero.
  float distance = 0.0f;    ///< World units from the start (on the mesh) to `position`.
};

class NavMesh {
 public:
  // Half sizes of the box searched for the mesh around a point, world units (x, y, z).
  static constexpr glm::vec3 kDefaultSearchExtents{2.0f, 4.0f, 2.0f};

  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // --- Queries -------------------------------------------------------------------------------

  // The point of the mesh nearest to `point` inside the box of half size `searchExtents`
  // around it; none when the box holds no mesh.
  std::optional<glm::vec3> NearestPoint(glm::vec3 point,
                                        glm::vec3 searchExtents = kDefaultSearchExtents) const;

  // The shortest path from the mesh point nearest `from` to the one nearest `to`.
  NavPath FindPath(glm::vec3 from, glm::vec3 to, glm::vec3 searchExtents = kDefaultSearchExtents) const;

  // True when a mesh polygon lies directly above or below `point` (its x/z inside the polygon)
  // within `verticalTolerance` world units. The mesh floats a little above the colliders it was
  // built from (up to about a cell height plus the detail error), hence the default.
  bool IsOnMesh(glm::vec3 point, float verticalTolerance = 0.5f) const;

  // Walks from the mesh point nearest `from` toward `to` along the mesh surface (x/z) and
  // stops at the first mesh border. `hit` is false when the end was reached; an invalid start
  // gives hit true at distance 0.
  NavRaycastHit Raycast(glm::vec3 from, glm::vec3 to, glm::vec3 searchExtents = kDefaultSearchExtents) const;

  // --- Facts -----------------------------------------------------------------------------------

  const NavAgentShape& AgentShape() const;
  int TileCount() const;
  int PolygonCount() const;
  glm::vec3 BoundsMin() const;  ///< World units; the box the tiles cover.
  glm::vec3 BoundsMax() const;

  // --- Bytes -----------------------------------------------------------------------------------

  // The whole mesh as bytes of this machine's layout (a cache, not an exchange format).
  std::vector<std::byte> ToBytes() const;
  // Reads bytes written by ToBytes. Every count and offset is checked against the buffer, so
  // damaged or foreign bytes give nullptr and a reason in `error`, never a crash.
  static std::unique_ptr<NavMesh> FromBytes(std::span<const std::byte> bytes, std::string* error = nullptr);

  // The Detour mesh behind this one, for tools and for measuring against bare Detour on the
  // same tiles. Read only: the mesh's own queries rely on it staying as built.
  const dtNavMesh& detourMesh() const;

  struct Impl;  // Detour objects; defined in nav_mesh_impl.h for this folder's sources only.

 private:
  friend class NavMeshBuilder;
  friend class NavCrowd;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  // Non-const from a const mesh: the queries share one search object (see above).
  Impl& impl() const { return *impl_; }

  std::unique_ptr<Impl> impl_;
};

}  // namespace sr
