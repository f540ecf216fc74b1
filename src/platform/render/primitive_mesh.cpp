/*
 * Generates the primitive shapes as vertex and index lists and hands out shared copies. Round
 * shapes are written as profiles of rings that Revolve turns into triangles, the box and quad are
 * built from AddFace, and the plane lays out its own grid. Every maker calls FinishBounds last,
 * because the bounds are read from the finished positions. The two PrimitiveMeshData overloads
 * keep the full and the coarser shapes in function-local statics, and RoundDetailFor gives the
 * detail level to ask the second one for.
 */
#include "platform/render/primitive_mesh.h"

#include "platform/engine/registry.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace sr {

// The array in PrimitiveMeshData is indexed by these same values, so a new shape must be added in
// matching order in both places.
SR_ENUM(PrimitiveMesh, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Quad", 5});

std::string_view ToString(PrimitiveMesh mesh) {
  switch (mesh) {
    case PrimitiveMesh::Box: return "Box";
    case PrimitiveMesh::Sphere: return "Sphere";
    case PrimitiveMesh::Capsule: return "Capsule";
    case PrimitiveMesh::Cylinder: return "Cylinder";
    case PrimitiveMesh::Plane: return "Plane";
    case PrimitiveMesh::Quad: return "Quad";
  }
  return "?";
}

namespace {

void FinishBounds(MeshData& mesh) {
  // An empty mesh keeps its default bounds. Starting from a real vertex, not from zero, keeps the
  // origin out of a box that does not contain it.
  if (mesh.positions.empty()) return;
  glm::vec3 lo = mesh.positions.front();
  glm::vec3 hi = lo;
  for (const glm::vec3& p : mesh.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  mesh.bounds = Bounds::FromMinMax(lo, hi);
}

// Appends to all three arrays together so that one index fits them all, and returns that index.
// The normal may have any length except zero, which cannot be normalized.
std::uint32_t AddVertex(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(glm::normalize(normal));
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// A flat rectangle facing `normal`, spanned by `u` and `v` (full edge vectors), centred at
// `center`. cross(v, u) must point along `normal` for the winding rule to hold.
void AddFace(MeshData& mesh, const glm::vec3& center, const glm::vec3& u, const glm::vec3& v, const glm::vec3& normal) {
  const std::uint32_t a = AddVertex(mesh, center - 0.5f * u - 0.5f * v, normal, {0, 0});
  const std::uint32_t b = AddVertex(mesh, center + 0.5f * u - 0.5f * v, normal, {1, 0});
  const std::uint32_t c = AddVertex(mesh, center - 0.5f * u + 0.5f * v, normal, {0, 1});
  const std::uint32_t d = AddVertex(mesh, center + 0.5f * u + 0.5f * v, normal, {1, 1});
  // The corners are a and b along u, with c and d above them along v. Both triangles share the
  // edge b to c, and for the first, cross(c - a, b - a) is cross(v, u), the direction of the
  // normal.
  mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
}

// One ring of a surface of revolution about y: its radius, height, the normal's radial and
// vertical parts, and its texture v.
struct Ring {
  float radius;
  float y;
  float normalRadial;
  float normalY;
  float v;
};

// Revolves rings (listed from the top down) into bands; a ring of radius 0 is a pole and its
// band is a fan of triangles.
void Revolve(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
  // Indices are offset by the vertices already there, so several surfaces can be revolved into one
  // mesh, as MakeCylinder does.
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  // The first and last columns share a position but have u = 0 and u = 1; without the extra column
  // the texture would run backwards across the last segment.
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (const Ring& ring : rings) {
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float angle = u * glm::two_pi<float>();
      const float s = std::sin(angle);
      const float c = std::cos(angle);
      AddVertex(mesh, {ring.radius * s, ring.y, ring.radius * c}, {ring.normalRadial * s, ring.normalY, ring.normalRadial * c},
                {u, ring.v});
    }
  }
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    // The test is for exactly zero, so callers must write a pole's radius as 0 and not rely on a
    // computed sine.
    const bool upperPole = rings[k].radius == 0.0f;
    const bool lowerPole = rings[k + 1].radius == 0.0f;
    if (upperPole && lowerPole) continue;
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      // In each cell a and b lie on the upper ring, c and d below them. With 24 segments there are
      // 25 columns, so band 1 starts at a = 25 and c = 50.
      const std::uint32_t a = first + static_cast<std::uint32_t>(k) * columns + j;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + columns;
      const std::uint32_t d = c + 1;
      // At an upper pole a and b coincide, and at a lower one c and d do, so the triangle that
      // would have no area is left out. A 24 by 16 sphere thus has 720 triangles, not 768.
      if (!upperPole) mesh.indices.insert(mesh.indices.end(), {a, c, b});
      if (!lowerPole) mesh.indices.insert(mesh.indices.end(), {b, c, d});
    }
  }
}

}  // namespace

MeshData MakeBox(const glm::vec3& size) {
  MeshData mesh;
  // Each face's normal and an axis along it; v = u × n then gives v × u = n, the winding rule.
  const std::array<std::pair<glm::vec3, glm::vec3>, 6> faces{{{{0, 0, -1}, {1, 0, 0}},
                                                               {{0, 0, 1}, {-1, 0, 0}},
                                                               {{1, 0, 0}, {0, 0, 1}},
                                                               {{-1, 0, 0}, {0, 0, -1}},
                                                               {{0, 1, 0}, {1, 0, 0}},
                                                               {{0, -1, 0}, {1, 0, 0}}}};
  // For size (2, 4, 6) the -z face has its centre at (0, 0, -3), u = (2, 0, 0) and v = (0, 4, 0).
  // Multiplying by size scales each axis separately.
  for (const auto& [n, u] : faces) AddFace(mesh, n * 0.5f * size, u * size, glm::cross(u, n) * size, n);
  FinishBounds(mesh);
  return mesh;
}

MeshData MakeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // With one band the profile would be just two poles, which Revolve skips, leaving no triangles.
  rings = std::max(rings, 2);
  std::vector<Ring> profile;
  for (int k = 0; k <= rings; ++k) {
    const float phi = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
    // The sine of pi in floats is not exactly zero, so the poles are set by hand for Revolve to
    // recognise them.
    const float s = (k == 0 || k == rings) ? 0.0f : std::sin(phi);
    const float c = std::cos(phi);
    profile.push_back({radius * s, radius * c, s, c, 1.0f - static_cast<float>(k) / static_cast<float>(rings)});
  }
  MeshData mesh;
  Revolve(mesh, profile, segments);
  FinishBounds(mesh);
  return mesh;
}

MeshData MakeCapsule(float radius, float height, int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  // The height includes both caps. The defaults leave 0.5 each side of the middle; a height under
  // twice the radius gives a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
  const float total = 2.0f * (half + radius);
  std::vector<Ring> profile;
  for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
    for (int i = 0; i <= capRings; ++i) {
      // The first pass runs from the top pole to the equator, the second from the equator to the
      // bottom pole. The equator is therefore listed twice, at +half and -half, and the band
      // between the two is the straight side.
      const float phi = glm::half_pi<float>() * (static_cast<float>(i) / static_cast<float>(capRings) + hemisphere);
      const bool pole = (hemisphere == 0 && i == 0) || (hemisphere == 1 && i == capRings);
      const float s = pole ? 0.0f : std::sin(phi);
      const float c = std::cos(phi);
      const float y = radius * c + (hemisphere == 0 ? half : -half);
      // Texture v follows height, so the side is not stretched against the caps: by default the
      // upper equator at y = 0.5 gets 0.75 and the lower one 0.25.
      profile.push_back({radius * s, y, s, c, y / total + 0.5f});
    }
  }
  MeshData mesh;
  Revolve(mesh, profile, segments);
  FinishBounds(mesh);
  return mesh;
}

MeshData MakeCylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  MeshData mesh;
  // Caps and side are revolved separately so that each rim has its own vertices, with vertical
  // normals for the cap and radial ones for the side; shared vertices would shade the edge as if
  // rounded.
  Revolve(mesh, {{0, h, 0, 1, 1}, {radius, h, 0, 1, 0}}, segments);       // top cap
  Revolve(mesh, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments);  // side
  // Listing the rim before the centre turns the winding over, so this cap faces down.
  Revolve(mesh, {{radius, -h, 0, -1, 1}, {0, -h, 0, -1, 0}}, segments);    // bottom cap
  FinishBounds(mesh);
  return mesh;
}

MeshData MakePlane(float size, int cells) {
  cells = std::max(cells, 1);
  MeshData mesh;
  const auto columns = static_cast<std::uint32_t>(cells + 1);
  for (int k = 0; k <= cells; ++k) {
    for (int i = 0; i <= cells; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(cells);
      const float v = static_cast<float>(k) / static_cast<float>(cells);
      AddVertex(mesh, {(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  }
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(cells); ++k) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells); ++i) {
      // Neighbouring cells share vertices, since all normals point up: the default 10 cells a side
      // need 121 vertices for 200 triangles. Here c is one row further along +z.
      const std::uint32_t a = k * columns + i;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + columns;
      const std::uint32_t d = c + 1;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  }
  FinishBounds(mesh);
  return mesh;
}

MeshData MakeQuad(float size) {
  MeshData mesh;
  AddFace(mesh, glm::vec3(0.0f), {size, 0, 0}, {0, size, 0}, {0, 0, -1});
  FinishBounds(mesh);
  return mesh;
}

const MeshData& PrimitiveMeshData(PrimitiveMesh mesh) {
  static const std::array<MeshData, kPrimitiveMeshCount> meshes{MakeBox(),      MakeSphere(), MakeCapsule(),
                                                                MakeCylinder(), MakePlane(),  MakeQuad()};
  const auto index = static_cast<std::size_t>(mesh);
  // A value outside the enum gets the box instead of reading past the array.
  return meshes[index < meshes.size() ? index : 0];
}

bool IsRound(PrimitiveMesh mesh) {
  return mesh == PrimitiveMesh::Sphere || mesh == PrimitiveMesh::Capsule || mesh == PrimitiveMesh::Cylinder;
}

int RoundSegments(int detail) {
  static constexpr std::array<int, kRoundDetailLevels> segments{24, 16, 12, 8};
  return segments[static_cast<std::size_t>(std::clamp(detail, 0, kRoundDetailLevels - 1))];
}

int RoundDetailFor(float radiusPixels) {
  // An n-sided outline strays from its circle by r (1 - cos(pi / n)) at the middle of a side.
  int detail = 0;
  for (int level = 1; level < kRoundDetailLevels; ++level) {
    // For a radius of 20 pixels, 16 segments stray by about 0.38 and pass, while 12 stray by about
    // 0.68 and fail, so the result is level 1.
    const float stray = radiusPixels * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(RoundSegments(level))));
    // Written as a negation so that a NaN radius also stops here and keeps full detail. Each level
    // strays more than the one before, so the first failure ends the search.
    if (!(stray <= 0.5f)) break;
    detail = level;
  }
  return detail;
}

const MeshData& PrimitiveMeshData(PrimitiveMesh mesh, int detail) {
  if (detail <= 0 || !IsRound(mesh)) return PrimitiveMeshData(mesh);
  // Rings keep the full shapes' proportion to segments: 16 down a sphere, 8 a cap, for 24 round.
  static const auto coarser = [] {
    // Entry 0 stays empty; the early return above sends detail 0 to the full shapes.
    std::array<std::array<MeshData, 3>, kRoundDetailLevels> levels;
    for (int level = 1; level < kRoundDetailLevels; ++level) {
      const int n = RoundSegments(level);
      // The divisions round up: 16, 12 and 8 segments give 11, 8 and 6 sphere rings and 6, 4 and 3
      // per cap. Radius and height must equal the makers' defaults, or a shape would change size
      // with its detail.
      levels[level] = {MakeSphere(0.5f, n, (n * 2 + 2) / 3), MakeCapsule(0.5f, 2.0f, n, (n + 2) / 3),
                       MakeCylinder(0.5f, 2.0f, n)};
    }
    return levels;
  }();
  const int level = std::min(detail, kRoundDetailLevels - 1);
  // The numbers follow the order in which each level was filled above: sphere, capsule, cylinder.
  const std::size_t shape = mesh == PrimitiveMesh::Sphere ? 0 : mesh == PrimitiveMesh::Capsule ? 1 : 2;
  return coarser[static_cast<std::size_t>(level)][shape];
}

}  // namespace sr
