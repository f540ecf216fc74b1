/*
 * Exercises navigation meshes from three sides: queries on a built mesh, loading from bytes, and
 * building from geometry. Query tests share one mesh of the fixture level, built once for the
 * suite, so they must only read it. The byte tests serialize a good mesh, damage copies and expect
 * loading to refuse them with a telling error. The builder tests make their own geometry and check
 * what the settings let an agent walk on.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/nav/nav_mesh_builder.h"
#include "nav_test_level.h"

#include <DetourNavMesh.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <random>

namespace sr {
namespace {

using testing::BuildNavTestLevel;
using testing::kBlock;
using testing::kWall;
using testing::NavTestLevel;
using testing::NavTestSettings;

// A failed build leaves mesh_ null. The fatal assertion in SetUp then keeps the test body from
// running, so the tests can dereference mesh_ without checking it.
class NavMeshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mesh_ = BuildNavTestLevel(); }
  static void TearDownTestSuite() { mesh_.reset(); }
  void SetUp() override { ASSERT_NE(mesh_, nullptr); }
  static std::shared_ptr<NavMesh> mesh_;
};

std::shared_ptr<NavMesh> NavMeshTest::mesh_;

TEST_F(NavMeshTest, BuildsTiledMeshForTheAgentItWasBuiltFor) {
  // More than one tile is needed for the other tests to mean much: their paths and rays are
  // supposed to cross tile borders.
  EXPECT_GT(mesh_->TileCount(), 1);
  EXPECT_GT(mesh_->PolygonCount(), 4);
  EXPECT_FLOAT_EQ(mesh_->AgentShape().radius, 0.5f);
  EXPECT_FLOAT_EQ(mesh_->AgentShape().height, 2.0f);
  EXPECT_LE(mesh_->BoundsMin().x, -15.0f);
  EXPECT_GE(mesh_->BoundsMax().x, 15.0f);
}

TEST_F(NavMeshTest, NearestPointDropsOntoTheFloorWithinTheSearchBox) {
  const auto p = mesh_->NearestPoint({3.0f, 1.5f, 4.0f});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 3.0f, 1e-3f);
  EXPECT_NEAR(p->z, 4.0f, 1e-3f);
  EXPECT_NEAR(p->y, 0.0f, 0.25f);

  EXPECT_FALSE(mesh_->NearestPoint({40.0f, 0.0f, 0.0f}));
  // The box is given in half extents: 40 - 30 = 10 lies over the floor, which ends at x = 15. Read
  // as a full width of 30, it would stop at x = 25 and find nothing.
  EXPECT_TRUE(mesh_->NearestPoint({40.0f, 0.0f, 0.0f}, {30.0f, 2.0f, 2.0f}));
  // Inside the wall's footprint the nearest mesh is beside it, a radius away from its face.
  const auto beside = mesh_->NearestPoint({0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(beside);
  // The bound is 0.5 + 0.45 = 0.95, which leaves 5 cm of slack under the agent's radius of 0.5.
  EXPECT_GE(std::abs(beside->x), kWall.half.x + 0.45f);
}

TEST_F(NavMeshTest, PathGoesRoundTheWall) {
  const NavPath path = mesh_->FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  // Start, end and at least one turn at an end of the wall. Two corners would mean a straight
  // line.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5.0f, 1e-3f);
  EXPECT_NEAR(path.corners.back().x, 5.0f, 1e-3f);
  // Round an end of the wall (|z| > 6) instead of the 10 m straight through it.
  EXPECT_GT(path.Length(), 2.0f * std::sqrt(25.0f + 36.0f) - 0.5f);
  // Samples each segment at steps of a twentieth. Contains ignores height, and the 0.3 margin
  // widens the wall to |x| < 0.8 and |z| < 6.3, still inside the 0.5 radius that the path should
  // keep.
  for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
      const glm::vec3 p = glm::mix(path.corners[i], path.corners[i + 1], t);
      EXPECT_FALSE(kWall.Contains(p, 0.3f)) << "segment " << i << " crosses the wall at " << p.x << ", " << p.z;
    }
  }
}

TEST_F(NavMeshTest, PathToTheIslandIsPartialAndPathOffTheMeshInvalid) {
  // Gives (10, 2, 10), the middle of the block's top face, 2 m above the floor.
  const glm::vec3 top = kBlock.center + glm::vec3(0.0f, kBlock.half.y, 0.0f);
  ASSERT_TRUE(mesh_->IsOnMesh(top));  // the block's top is walkable, but nothing climbs there
  const NavPath partial = mesh_->FindPath({0.0f, 0.0f, 10.0f}, top);
  EXPECT_EQ(partial.status, NavPathStatus::Partial);
  ASSERT_FALSE(partial.corners.empty());
  // A partial path ends where the agent can really get to, so its last corner is on the floor at y
  // = 0 and not on the block at y = 2.
  EXPECT_NEAR(partial.corners.back().y, 0.0f, 0.3f);

  const NavPath none = mesh_->FindPath({0.0f, 0.0f, 10.0f}, {100.0f, 0.0f, 0.0f});
  EXPECT_EQ(none.status, NavPathStatus::Invalid);
  EXPECT_TRUE(none.corners.empty());
}

TEST_F(NavMeshTest, IsOnMeshOnlyOnWalkableFloor) {
  EXPECT_TRUE(mesh_->IsOnMesh({5.0f, 0.0f, 5.0f}));
  // A small height offset is accepted, because agents rarely stand exactly on the mesh surface.
  // The next case shows that the tolerance ends before 3 m.
  EXPECT_TRUE(mesh_->IsOnMesh({5.0f, 0.3f, 5.0f}));
  EXPECT_FALSE(mesh_->IsOnMesh({5.0f, 3.0f, 5.0f}));           // high above
  EXPECT_FALSE(mesh_->IsOnMesh({0.0f, 0.0f, 0.0f}));           // under the wall
  // The wall face is at x = 0.5, so with the radius the mesh begins near x = 1.0. At the floor's
  // edge the same margin ends it near x = 14.5.
  EXPECT_FALSE(mesh_->IsOnMesh({0.7f, 0.0f, 0.0f}));           // closer to the wall than a radius
  EXPECT_FALSE(mesh_->IsOnMesh({14.9f, 0.0f, 0.0f}));          // within a radius of the edge
  EXPECT_FALSE(mesh_->IsOnMesh({20.0f, 0.0f, 0.0f}));          // off the level
}

TEST_F(NavMeshTest, RaycastStopsAtTheWall) {
  const NavRaycastHit hit = mesh_->Raycast({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  ASSERT_TRUE(hit.hit);
  // The mesh stops a radius (plus a cell) short of the wall face at x = -0.5.
  EXPECT_NEAR(hit.position.x, -1.0f, 0.25f);
  EXPECT_NEAR(hit.position.z, 0.0f, 1e-3f);
  // From x = -5 to the stop near x = -1. The normal checked next points back along -x, towards
  // where the ray came from.
  EXPECT_NEAR(hit.distance, 4.0f, 0.25f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

  // At z = 8 the ray passes beyond the wall's end at z = 6, even with the radius added. Without a
  // hit, the position is the target and the distance the whole 10 m.
  const NavRaycastHit clear = mesh_->Raycast({-5.0f, 0.0f, 8.0f}, {5.0f, 0.0f, 8.0f});
  EXPECT_FALSE(clear.hit);
  EXPECT_NEAR(clear.position.x, 5.0f, 1e-3f);
  EXPECT_NEAR(clear.distance, 10.0f, 0.05f);

  // A ray that starts off the mesh counts as blocked at once, so a caller testing only hit won't
  // take it for a clear line.
  const NavRaycastHit offMesh = mesh_->Raycast({50.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f});
  EXPECT_TRUE(offMesh.hit);
  EXPECT_EQ(offMesh.distance, 0.0f);
}

TEST_F(NavMeshTest, BytesRoundTripAnswerTheSame) {
  const std::vector<std::byte> bytes = mesh_->ToBytes();
  std::string error;
  const auto copy = NavMesh::FromBytes(bytes, &error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(copy->TileCount(), mesh_->TileCount());
  EXPECT_EQ(copy->PolygonCount(), mesh_->PolygonCount());
  // Serializing the copy must give identical bytes, so saving a loaded mesh again changes nothing.
  // The path corners below are likewise compared exactly, not within a tolerance.
  EXPECT_EQ(copy->ToBytes(), bytes);
  const NavPath a = mesh_->FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  const NavPath b = copy->FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
  ASSERT_EQ(a.corners.size(), b.corners.size());
  for (std::size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
}

TEST_F(NavMeshTest, DamagedBytesAreRejectedNotTrusted) {
  const std::vector<std::byte> bytes = mesh_->ToBytes();
  // Every truncation is refused.
  for (std::size_t size = 0; size < bytes.size(); size += 1 + size / 7) {
    // The step grows with the size: 0 to 7 one by one, then 9, 11, 13, 15, 18 and so on. Cuts near
    // the start are tried densely and the long tail stays quick.
    std::string error;
    EXPECT_EQ(NavMesh::FromBytes(std::span(bytes).first(size), &error), nullptr) << size;
    EXPECT_FALSE(error.empty());
  }
  // Flipped bytes are refused or, where they only move a vertex, give a mesh that still answers
  // queries without reading outside itself (the sanitizer build checks).
  std::mt19937 random(7);
  // Both ends of this distribution are inclusive, hence size - 1.
  std::uniform_int_distribution<std::size_t> where(0, bytes.size() - 1);
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    std::vector<std::byte> damaged = bytes;
    // Flips one bit in a fresh copy, so damage doesn't add up between rounds. The bit cycles with
    // i: round 10 flips bit 2, the value 4.
    damaged[where(random)] ^= std::byte{static_cast<unsigned char>(1u << (i % 8))};
    if (auto mesh = NavMesh::FromBytes(damaged)) {
      mesh->FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
      mesh->Raycast({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f});
      mesh->IsOnMesh({5.0f, 0.0f, 5.0f});
    } else {
      ++refused;
    }
  }
  // How many flips are refused depends on where they land, so only some refusal is required.
  EXPECT_GT(refused, 0);
  std::vector<std::byte> foreign = bytes;
  foreign[0] = std::byte{'X'};
  std::string error;
  EXPECT_EQ(NavMesh::FromBytes(foreign, &error), nullptr);
  EXPECT_NE(error.find("magic"), std::string::npos) << error;
}


// Bytes whose polygon links would lead Detour's ray and path searches round in a circle are
// refused. The mesh is the mesh-bytes fuzzer's; each case edits one tile's polygons.
class NavMeshLinksTest : public ::testing::Test {
 protected:
  // The "vertex moved" case picks its byte by a fixed offset modulo the size of these bytes.
  // Changing the geometry or settings here can make it hit something other than a vertex.
  static std::vector<std::byte> Bytes() {
    NavGeometry g;
    g.AddGround({-12.0f, -12.0f}, {12.0f, 12.0f});
    g.AddBox(glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}), {0.5f, 1.0f, 5.0f});
    g.AddBox(glm::translate(glm::mat4(1.0f), {7.0f, 1.0f, 7.0f}), {1.5f, 1.0f, 1.5f});
    NavMeshSettings settings;
    settings.tileSize = 48;
    settings.workerThreads = 1;
    return NavMeshBuilder(settings).Build(g)->ToBytes();
  }
  // Calls `edit` on the vertices and polygons of the first tile with at least two polygons.
  static void EditTile(std::vector<std::byte>& bytes, const std::function<void(float*, dtPoly*, int)>& edit) {
    // Looks for tile headers by their magic in steps of 4 bytes, so it needs no knowledge of the
    // surrounding format but relies on tiles starting at a multiple of 4.
    for (std::size_t at = 0; at + sizeof(dtMeshHeader) <= bytes.size(); at += 4) {
      dtMeshHeader h;
      std::memcpy(&h, bytes.data() + at, sizeof h);
      if (h.magic != DT_NAVMESH_MAGIC || h.polyCount < 2) continue;
      const std::size_t header = (sizeof(dtMeshHeader) + 3) & ~std::size_t{3};
      auto* verts = reinterpret_cast<float*>(bytes.data() + at + header);
      // Detour lays out header, vertices and polygons in that order, each padded to 4 bytes. A
      // vertex is three floats, 12 bytes.
      auto* polys = reinterpret_cast<dtPoly*>(bytes.data() + at + header + ((12 * std::size_t(h.vertCount) + 3) & ~std::size_t{3}));
      edit(verts, polys, h.polyCount);
      return;
    }
    // FAIL records the failure and returns from this function only; the calling test goes on with
    // unedited bytes.
    FAIL() << "no tile of two polygons";
  }
};

TEST_F(NavMeshLinksTest, LinksThatLeadRoundInACircleAreRefused) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::byte>&)> damage;
    const char* reason;
  };
  // Each reason is a piece of the expected error text. Swapping the first and third vertex turns a
  // triangle A B C into C B A, which runs the other way round.
  const Case cases[] = {
      // What the fuzzer found: one byte of a vertex zeroed, so that a polygon folds over another.
      {"vertex moved", [](auto& b) { b[0x003a01aa % b.size()] = std::byte{0}; }, "vertex"},
      {"winding reversed",
       [](auto& b) { EditTile(b, [](float*, dtPoly* p, int) { std::swap(p[0].verts[0], p[0].verts[2]); }); },
       "convex"},
      {"neighbour that does not name it back",
       [](auto& b) {
         EditTile(b, [](float*, dtPoly* p, int n) {
           for (int i = 0; i < n; ++i) {
             for (int j = 0; j < p[i].vertCount; ++j) {
               // neis holds the neighbour's index plus one, 0 for none, or a DT_EXT_LINK value for
               // a side towards another tile. If polygon 0 holds 3, its neighbour is polygon 2,
               // whose entries equal to 1 are cleared, leaving the link one-way.
               if (p[i].neis[j] != 0 && !(p[i].neis[j] & DT_EXT_LINK)) {
                 const int other = p[i].neis[j] - 1;
                 for (int k = 0; k < p[other].vertCount; ++k) {
                   if (p[other].neis[k] == i + 1) p[other].neis[k] = 0;
                 }
                 return;
               }
             }
           }
         });
       },
       "share the side back"},
      {"portal side off its edge",
       [](auto& b) {
         EditTile(b, [](float*, dtPoly* p, int n) {
           for (int i = 0; i < n; ++i) {
             for (int j = 0; j < p[i].vertCount; ++j) {
               // Takes the first side without a neighbour and marks it as a portal to another
               // tile.
               if (p[i].neis[j] == 0) {
                 p[i].neis[j] = DT_EXT_LINK | 0;
                 return;
               }
             }
           }
         });
       },
       "portal"},
  };
  const std::vector<std::byte> good = Bytes();
  // The undamaged bytes must load, or the refusals below would prove nothing.
  ASSERT_NE(NavMesh::FromBytes(good), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::byte> bytes = good;
    c.damage(bytes);
    std::string error;
    EXPECT_EQ(NavMesh::FromBytes(bytes, &error), nullptr);
    // Checking the reason shows that the intended check refused the bytes, not some other one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(NavMeshBuilderTest, SameMeshForAnyNumberOfWorkers) {
  NavMeshSettings one = NavTestSettings();
  one.workerThreads = 1;
  NavMeshSettings many = NavTestSettings();
  many.workerThreads = 8;
  const auto a = NavMeshBuilder(one).Build(NavTestLevel());
  const auto b = NavMeshBuilder(many).Build(NavTestLevel());
  ASSERT_TRUE(a && b);
  // Equal bytes mean that the order in which workers finish tiles must not show in the result.
  EXPECT_EQ(a->ToBytes(), b->ToBytes());
}

TEST(NavMeshBuilderTest, RefusesNothingToWalkOnAndBadSettings) {
  std::string error;
  EXPECT_EQ(NavMeshBuilder().Build(NavGeometry{}, &error), nullptr);
  EXPECT_NE(error.find("no navigation-static geometry"), std::string::npos) << error;

  NavGeometry wall;  // one vertical quad: nothing walkable
  // The quad stands in the plane z = 0, so its normal is horizontal. The geometry is valid, yet
  // gives an error different from that for empty geometry.
  const glm::vec3 v[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
  const std::uint32_t i[] = {0, 1, 2, 0, 2, 3};
  wall.AddMesh(v, i);
  EXPECT_EQ(NavMeshBuilder().Build(wall, &error), nullptr);
  EXPECT_NE(error.find("nothing in the geometry is walkable"), std::string::npos) << error;

  NavMeshSettings bad;
  bad.agentRadius = 0.0f;
  EXPECT_EQ(NavMeshBuilder(bad).Build(NavTestLevel(), &error), nullptr);
  EXPECT_NE(error.find("settings"), std::string::npos) << error;

  NavGeometry broken = NavTestLevel();
  // Three indices are added to form a whole triangle, so the out-of-range 9999 is what is wrong
  // with it, and the error must name it.
  broken.indices.push_back(9999);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  EXPECT_EQ(NavMeshBuilder().Build(broken, &error), nullptr);
  EXPECT_NE(error.find("9999"), std::string::npos) << error;
}

TEST(NavMeshBuilderTest, StepsUnderTheClimbAreWalkedAndHigherOnesAreNot) {
  NavGeometry g;
  g.AddGround({-10.0f, -10.0f}, {10.0f, 10.0f});
  // A low platform (0.3 m, under the 0.4 m climb) and a high one (0.8 m), each 6 × 6 m.
  g.AddBox(glm::translate(glm::mat4(1.0f), {-5.0f, 0.15f, 0.0f}), {3.0f, 0.15f, 3.0f});
  // Sizes are half extents and each centre is half a height up, so both boxes stand on the floor
  // with tops at 0.3 and 0.8.
  g.AddBox(glm::translate(glm::mat4(1.0f), {5.0f, 0.4f, 0.0f}), {3.0f, 0.4f, 3.0f});
  const auto mesh = NavMeshBuilder().Build(g);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->FindPath({0.0f, 0.0f, -8.0f}, {-5.0f, 0.3f, 0.0f}).status, NavPathStatus::Complete);
  EXPECT_EQ(mesh->FindPath({0.0f, 0.0f, -8.0f}, {5.0f, 0.8f, 0.0f}).status, NavPathStatus::Partial);
}

TEST(NavMeshBuilderTest, SlopesUnderTheMaxSlopeAreWalkedAndSteeperOnesAreNot) {
  // Two 6 m ramps rising along x from the floor: 30° at z < 0, 60° at z > 0 (max slope 45°).
  auto ramp = [](float degrees, float z0) {
    // 6 × tan 30° is about 3.46 m and 6 × tan 60° about 10.39 m.
    const float rise = 6.0f * std::tan(glm::radians(degrees));
    NavGeometry g;
    const glm::vec3 v[] = {{0, 0, z0}, {6, rise, z0}, {6, rise, z0 + 6}, {0, 0, z0 + 6}};
    const std::uint32_t i[] = {0, 2, 1, 0, 3, 2};  // facing up
    g.AddMesh(v, i);
    return std::pair{g, rise};
  };
  NavGeometry g;
  g.AddGround({-8.0f, -8.0f}, {0.0f, 8.0f});
  const auto [gentle, gentleRise] = ramp(30.0f, -7.0f);
  const auto [steep, steepRise] = ramp(60.0f, 1.0f);
  g.AddMesh(gentle.vertices, gentle.indices);
  g.AddMesh(steep.vertices, steep.indices);
  const auto mesh = NavMeshBuilder().Build(g);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->IsOnMesh({3.0f, gentleRise / 2.0f, -4.0f}));
  // At x = 5 the ramp has reached five sixths of its rise, about 2.89 m. The path must cross from
  // the floor onto the ramp at x = 0, where they meet.
  EXPECT_EQ(mesh->FindPath({-4.0f, 0.0f, 0.0f}, {5.0f, gentleRise * 5.0f / 6.0f, -4.0f}).status,
            NavPathStatus::Complete);
  EXPECT_FALSE(mesh->IsOnMesh({3.0f, steepRise / 2.0f, 4.0f}));
}

TEST(NavGeometryTest, BoxFacesPointOutwardAlsoWhenMirrored) {
  // A negative scale on one axis mirrors the box and reverses the winding of its triangles, which
  // AddBox has to make up for.
  for (const glm::vec3 scale : {glm::vec3(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)}) {
    NavGeometry g;
    const glm::vec3 center{3.0f, 1.0f, -2.0f};
    g.AddBox(glm::scale(glm::translate(glm::mat4(1.0f), center), scale), {1.0f, 2.0f, 0.5f});
    ASSERT_EQ(g.TriangleCount(), 12);
    for (int t = 0; t < 12; ++t) {
      const glm::vec3 a = g.vertices[g.indices[3 * t]];
      const glm::vec3 b = g.vertices[g.indices[3 * t + 1]];
      const glm::vec3 c = g.vertices[g.indices[3 * t + 2]];
      // The cross product is the normal given by the winding, and the centroid minus the box's
      // centre points outward. A positive dot product means that they agree.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - center), 0.0f) << "triangle " << t;
    }
  }
}

TEST(NavMeshBuilderTest, OnlyTrianglesFacingUpAreWalkedOn) {
  const glm::vec3 v[] = {{0, 0, 0}, {8, 0, 0}, {8, 0, 8}, {0, 0, 8}};
  // For 0, 2, 1 the cross product (8, 0, 8) × (8, 0, 0) is (0, 64, 0), which points up. The order
  // 0, 1, 2 gives (0, -64, 0).
  const std::uint32_t up[] = {0, 2, 1, 0, 3, 2};
  const std::uint32_t down[] = {0, 1, 2, 0, 2, 3};
  NavGeometry facingUp, facingDown;
  facingUp.AddMesh(v, up);
  facingDown.AddMesh(v, down);
  EXPECT_NE(NavMeshBuilder().Build(facingUp), nullptr);
  EXPECT_EQ(NavMeshBuilder().Build(facingDown), nullptr);
}

}  // namespace
}  // namespace sr
