#include "platform/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include <limits>

namespace sr {
namespace {

struct Expected {
  PrimitiveMesh kind;
  std::size_t vertices;
  std::size_t triangles;
  glm::vec3 size;  ///< Of the bounds.
  bool closed;     ///< Encloses the origin, so every normal points away from it.
};

class PrimitiveMeshes : public ::testing::TestWithParam<Expected> {};

TEST_P(PrimitiveMeshes, HaveTheDocumentedShapeAndConsistentAttributes) {
  const Expected& e = GetParam();
  const MeshData& mesh = PrimitiveMeshData(e.kind);
  SCOPED_TRACE(std::string(ToString(e.kind)));
  EXPECT_EQ(mesh.positions.size(), e.vertices);
  EXPECT_EQ(mesh.triangleCount(), e.triangles);
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  EXPECT_NEAR(mesh.bounds.center.x, 0.0f, 1e-5f);
  EXPECT_NEAR(mesh.bounds.center.y, 0.0f, 1e-5f);
  EXPECT_NEAR(mesh.bounds.center.z, 0.0f, 1e-5f);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh.bounds.size()[axis], e.size[axis], 1e-4f) << axis;

  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    EXPECT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-5f);
    EXPECT_GE(mesh.uvs[i].x, 0.0f);
    EXPECT_LE(mesh.uvs[i].x, 1.0f);
    EXPECT_GE(mesh.uvs[i].y, 0.0f);
    EXPECT_LE(mesh.uvs[i].y, 1.0f);
    if (e.closed) {
      EXPECT_GT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.0f) << "normal " << i << " points inward";
    }
  }
  // Every triangle winds so that cross(b - a, c - a) faces the way its normals do, and none
  // is degenerate.
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    ASSERT_LT(std::max({a, b, c}), mesh.positions.size());
    const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    ASSERT_GT(glm::length2(face), 1e-12f) << "degenerate triangle " << t / 3;
    const glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t / 3 << " winds against its normals";
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, PrimitiveMeshes,
    ::testing::Values(Expected{PrimitiveMesh::Box, 24, 12, {1, 1, 1}, true},
                      // 17 rings of 25 (the seam repeats); poles are fans.
                      Expected{PrimitiveMesh::Sphere, 17 * 25, 2 * 24 * 15, {1, 1, 1}, true},
                      Expected{PrimitiveMesh::Capsule, 18 * 25, 2 * 24 * 16, {1, 2, 1}, true},
                      Expected{PrimitiveMesh::Cylinder, 6 * 25, 24 * 4, {1, 2, 1}, true},
                      Expected{PrimitiveMesh::Plane, 121, 200, {10, 0, 10}, false},
                      Expected{PrimitiveMesh::Quad, 4, 2, {1, 1, 0}, false}),
    [](const ::testing::TestParamInfo<Expected>& param) { return std::string(ToString(param.param.kind)); });

TEST(PrimitiveMeshShapes, SurfacesLieWhereTheyAreDocumented) {
  for (const glm::vec3& p : PrimitiveMeshData(PrimitiveMesh::Sphere).positions) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
  // A capsule point is 0.5 from the segment between the hemisphere centres at y = ±0.5.
  for (const glm::vec3& p : PrimitiveMeshData(PrimitiveMesh::Capsule).positions) {
    const glm::vec3 axis(0.0f, glm::clamp(p.y, -0.5f, 0.5f), 0.0f);
    EXPECT_NEAR(glm::distance(p, axis), 0.5f, 1e-5f);
  }
  for (const glm::vec3& n : PrimitiveMeshData(PrimitiveMesh::Plane).normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  for (const glm::vec3& n : PrimitiveMeshData(PrimitiveMesh::Quad).normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
  // The box's six faces each have their own four vertices with one normal.
  const MeshData& box = PrimitiveMeshData(PrimitiveMesh::Box);
  for (std::size_t face = 0; face < 6; ++face) {
    for (std::size_t v = 1; v < 4; ++v) EXPECT_EQ(box.normals[face * 4 + v], box.normals[face * 4]);
  }
}

// The coarser levels of the round shapes: the same surface with fewer triangles at each level,
// wound and lit like the full shape, inside its bounds.
TEST(PrimitiveMeshDetail, CoarserLevelsAreTheSameShapeWithFewerTriangles) {
  for (PrimitiveMesh kind : {PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
    SCOPED_TRACE(std::string(ToString(kind)));
    EXPECT_EQ(&PrimitiveMeshData(kind, 0), &PrimitiveMeshData(kind));
    const Bounds full = PrimitiveMeshData(kind).bounds;
    std::size_t previous = PrimitiveMeshData(kind).triangleCount();
    for (int detail = 1; detail < kRoundDetailLevels; ++detail) {
      SCOPED_TRACE(detail);
      const MeshData& mesh = PrimitiveMeshData(kind, detail);
      EXPECT_LT(mesh.triangleCount(), previous);
      previous = mesh.triangleCount();
      EXPECT_EQ(mesh.bounds.center, full.center);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(mesh.bounds.extents[axis], full.extents[axis] + 1e-6f);
        EXPECT_GE(mesh.bounds.extents[axis], full.extents[axis] * 0.97f) << "the outline shrinks by a few pixels";
      }
      for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = mesh.positions[i];
        if (kind == PrimitiveMesh::Sphere) {
          EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
        } else if (kind == PrimitiveMesh::Capsule) {
          EXPECT_NEAR(glm::distance(p, glm::vec3(0, glm::clamp(p.y, -0.5f, 0.5f), 0)), 0.5f, 1e-5f);
        } else {
          EXPECT_LE(glm::length(glm::vec2(p.x, p.z)), 0.5f + 1e-5f);
        }
        EXPECT_GT(glm::dot(mesh.normals[i], p), 0.0f) << "normal " << i << " points inward";
      }
      for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                        c = mesh.positions[mesh.indices[t + 2]];
        const glm::vec3 normal =
            mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] + mesh.normals[mesh.indices[t + 2]];
        ASSERT_GT(glm::length2(glm::cross(b - a, c - a)), 1e-12f) << "degenerate triangle " << t / 3;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normal), 0.0f) << "triangle " << t / 3 << " winds inward";
      }
    }
  }
  // Shapes that are not round have one level, whatever is asked.
  for (PrimitiveMesh kind : {PrimitiveMesh::Box, PrimitiveMesh::Plane, PrimitiveMesh::Quad}) {
    EXPECT_EQ(&PrimitiveMeshData(kind, 2), &PrimitiveMeshData(kind));
  }
}

// The level for a radius on screen: an n-sided outline strays r (1 - cos(pi / n)) from the
// circle, kept within half a pixel (8 sides up to 6.57 px, 12 up to 14.67, 16 up to 26.02).
TEST(PrimitiveMeshDetail, LevelKeepsTheOutlineWithinHalfAPixel) {
  const struct {
    float radius;
    int detail;
  } cases[] = {{0.0f, 3},   {6.5f, 3},     {6.6f, 2},   {14.6f, 2}, {14.7f, 1},
               {26.0f, 1},  {26.1f, 0},    {4000.0f, 0}, {std::numeric_limits<float>::infinity(), 0},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundDetailFor(c.radius), c.detail) << c.radius;
  EXPECT_EQ(RoundSegments(0), 24);
  EXPECT_EQ(RoundSegments(kRoundDetailLevels - 1), 8);
}

TEST(PrimitiveMeshShapes, ScaledBoxesKeepTheirProportions) {
  const MeshData box = MakeBox({2, 4, 6});
  EXPECT_EQ(box.bounds.size(), glm::vec3(2, 4, 6));
}

}  // namespace
}  // namespace sr
