#pragma once
// Builds a navigation mesh (Recast, then Detour tiles) from the triangles of the
// navigation-static colliders. The level is cut into square tiles that are built on worker
// threads and joined seamlessly; the result does not depend on the number of workers.

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sr {

// How walkable areas are cut into polygons (Recast's partitions).
enum class NavPartition : std::uint8_t {
  Watershed,  ///< Best polygons; the slowest.
  Monotone,   ///< Fastest; long thin polygons.
  Layers,     ///< Between the two; good for tiles with overlapping floors.
};

struct NavMeshSettings {
  float agentRadius = 0.5f;     ///< World units: walls are kept this far away. [> 0]
  float agentHeight = 2.0f;     ///< World units: least clearance above a walkable surface. [> 0]
  float agentMaxClimb = 0.4f;   ///< World units: highest step walked up. [>= 0]
  float agentMaxSlope = 45.0f;  ///< Degrees: steepest walkable slope. [0, 90)
  float cellSize = 0.2f;        ///< World units: horizontal voxel size. [> 0]
  float cellHeight = 0.1f;      ///< World units: vertical voxel size. [> 0]
  int tileSize = 128;           ///< Cells along a tile's side. [16, 1024]
  float minRegionArea = 2.0f;   ///< Square world units: islands smaller than this are dropped.
  float mergeRegionArea = 16.0f;  ///< Square world units: regions smaller than this are merged.
  float maxEdgeLength = 12.0f;  ///< World units: longest polygon border edge (0: unlimited).
  float maxEdgeError = 1.3f;    ///< Cells: how far simplified borders may stray from the voxels.
  int maxVertsPerPoly = 6;      ///< [3, 6]
  float detailSampleDistance = 1.2f;  ///< World units between height samples (0: no detail).
  float detailMaxError = 0.1f;  ///< World units the detail mesh may stray from the surface.
  NavPartition partition = NavPartition::Watershed;
  // Threads building tiles; 0 uses every hardware thread. Not part of the cache key: the
  // mesh is the same for any count.
  int workerThreads = 0;

  NavAgentShape AgentShape() const { return {agentRadius, agentHeight, agentMaxClimb}; }
};

class NavMeshBuilder {
 public:
  explicit NavMeshBuilder(NavMeshSettings settings = {}) : settings_(settings) {}

  // nullptr (with the reason in `error`) when the geometry is empty, the settings are out of
  // range or nothing in the geometry is walkable.
  std::unique_ptr<NavMesh> Build(const NavGeometry& geometry, std::string* error = nullptr) const;

  const NavMeshSettings& settings() const { return settings_; }

 private:
  NavMeshSettings settings_;
};

}  // namespace sr
