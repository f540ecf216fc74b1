#pragma once
// The shapes mesh renderers draw, generated once: positions, normals, texture coordinates and
// triangle indices, in the object's own space (left-handed, +y up, +z forward; world units).
//
//   Box       1 × 1 × 1, centred on the origin; 4 vertices a face, so edges stay sharp.
//   Sphere    radius 0.5, centred.
//   Capsule   radius 0.5, 2 tall along y (hemispheres centred at y = ±0.5), centred.
//   Cylinder  radius 0.5, 2 tall along y, with flat caps, centred.
//   Plane     10 × 10 in x and z, facing +y, in 10 × 10 cells.
//   Quad      1 × 1 in x and y, facing -z (toward a camera that looks along +z at it).
//
// Winding: each triangle (a, b, c) turns clockwise seen from the side its normals face, so
// cross(b - a, c - a) points out of the surface. In a left-handed frame viewed through a
// projection that keeps x right and y up, front faces are therefore clockwise on screen.

#include "platform/render/bounds.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace sr {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

inline constexpr int kPrimitiveMeshCount = 6;
std::string_view ToString(PrimitiveMesh mesh);

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  ///< Unit length, one per position.
  std::vector<glm::vec2> uvs;      ///< 0..1, one per position.
  std::vector<std::uint32_t> indices;  ///< Three per triangle.
  Bounds bounds;                   ///< Of the positions.

  std::size_t triangleCount() const { return indices.size() / 3; }
};

// The shared, immutable geometry of a primitive (made on first use; safe from any thread).
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

// The round shapes (Sphere, Capsule, Cylinder) also come coarser, for when they are seen small:
// detail 0 is the shape above, each level after it has fewer segments round (and rings down
// a sphere or a capsule's caps in step). The other shapes have detail 0 only.
inline constexpr int kRoundDetailLevels = 4;
bool IsRound(PrimitiveMesh mesh);
int RoundSegments(int detail);  ///< Segments round at a detail level: 24, 16, 12, 8.
// The coarsest level whose outline keeps within half a pixel of a true circle of this radius
// on screen (in pixels), so that a coarser shape is not told from the full one.
int RoundDetailFor(float radiusPixels);
// A primitive's geometry at a detail level (0 for shapes that are not round).
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh, int detail);

// Generation with a chosen resolution, for callers that need coarser or finer shapes.
MeshData MakeBox(const glm::vec3& size = glm::vec3(1.0f));
MeshData MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshData MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
MeshData MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
MeshData MakePlane(float size = 10.0f, int cells = 10);
MeshData MakeQuad(float size = 1.0f);

}  // namespace sr
