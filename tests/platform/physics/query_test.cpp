// Rays, line tests, sphere casts and overlaps on the fixture scene, as tables of cases.

#include "fixture_scene.h"
#include "platform/physics/shape_cast.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace sr::physics {
namespace {

using testing::FixtureScene;

// A mask with one layer's bit set, so a query using it sees that layer and no other.
constexpr LayerMask Only(int layer) { return LayerBit(layer); }
// Starts from kAllLayers and not from kDefaultRaycastMask, so AllBut(layer::kEnemy) still includes
// layer 2, which the default mask leaves out.
constexpr LayerMask AllBut(int layer) { return kAllLayers & ~LayerBit(layer); }
constexpr float kNone = -1.0f;  // an expected distance of "no hit"

// Compares component by component, so the tolerance bounds each axis and not the length of the
// difference. The checks are non-fatal: a wrong x still lets y and z be reported, each with the
// label in what.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A test name from a case's description.
std::string CaseName(std::string name) {
  for (char& ch : name) {
    // The cast keeps the argument in the range std::isalnum accepts; a negative char would be
    // undefined behaviour.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// ---- Rays ---------------------------------------------------------------------------------

struct RayCase {
  const char* name;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  LayerMask mask;
  bool hitTriggers;
  const char* expected;  ///< collider name, "" for no hit
  // This field, not expected, decides which branch the test takes: kNone means the ray must miss,
  // and the two fields after it are then not used.
  float distance;
  glm::vec3 normal;  ///< checked when non-zero
};

// These constants need std::sqrt, so they may be initialised at run time, in order of definition.
// They must stay above the tables that use them, or the tables could read zeros. The normal comes
// to about (0.447, 0.894, 0), of length 1 because 1/5 + 4/5 = 1.
const float kRampNormalX = 1.0f / std::sqrt(5.0f);  // ramp rises 1 in 2
const glm::vec3 kRampNormal(kRampNormalX, 2.0f * kRampNormalX, 0.0f);
// About 0.707, used in two ways: as the distance from the centre to a corner of a unit square,
// which is how far the crate turned by 45° reaches, and as each component of a unit normal that
// points midway between two axes.
const float kHalfDiagonal = std::sqrt(0.5f);

const RayCase kRays[] = {
    {"+x meets the enemy first", {0, 1, 0}, {1, 0, 0}, kInfinity, kDefaultRaycastMask, true,
     "enemy", 4.5f, {-1, 0, 0}},
    {"+x without layer 25 meets the wall", {0, 1, 0}, {1, 0, 0}, kInfinity, AllBut(layer::kEnemy),
     true, "wall", 9.5f, {-1, 0, 0}},
    {"+x on layer 25 only", {0, 1, 0}, {1, 0, 0}, kInfinity, Only(layer::kEnemy), true, "enemy",
     4.5f, {}},
    {"+x on layer 20 only misses", {0, 1, 0}, {1, 0, 0}, kInfinity, Only(layer::kDeadEnemy), true,
     "", kNone, {}},
    {"unnormalised direction", {0, 1, 0}, {3, 0, 0}, kInfinity, kDefaultRaycastMask, true,
     "enemy", 4.5f, {}},
    {"too short", {0, 1, 0}, {1, 0, 0}, 4.0f, kDefaultRaycastMask, true, "", kNone, {}},
    {"dead enemy on layer 20", {0, 0.5f, 4}, {1, 0, 0}, kInfinity, Only(layer::kDeadEnemy), true,
     "deadEnemy", 4.0f, {-1, 0, 0}},
    {"dead enemy skipped without 20", {0, 0.5f, 4}, {1, 0, 0}, kInfinity,
     AllBut(layer::kDeadEnemy), true, "wall", 9.5f, {-1, 0, 0}},
    {"default mask ignores layer 2", {0, 1, 0}, {0, 0, 1}, kInfinity, kDefaultRaycastMask, true,
     "", kNone, {}},
    {"every layer meets layer 2", {0, 1, 0}, {0, 0, 1}, kInfinity, kAllLayers, true,
     "ignoreRaycast", 4.5f, {0, 0, -1}},
    {"trigger volume hit by default, disabled box skipped", {0, 1, 0}, {-1, 0, 0}, kInfinity,
     kDefaultRaycastMask, true, "triggerVolume", 4.0f, {1, 0, 0}},
    {"triggers left out: on to the ramp", {0, 1, 0}, {-1, 0, 0}, kInfinity, kDefaultRaycastMask,
     false, "ramp", 13.0f, kRampNormal},
    {"without layer 27: the ramp", {0, 1, 0}, {-1, 0, 0}, kInfinity,
     AllBut(layer::kTriggerVolume), true, "ramp", 13.0f, kRampNormal},
    {"layer 27 only", {0, 1, 0}, {-1, 0, 0}, kInfinity, Only(layer::kTriggerVolume), true,
     "triggerVolume", 4.0f, {}},
    {"down onto the attack box (layer 24)", {3, 5, -4}, {0, -1, 0}, kInfinity,
     Only(layer::kEnemyAttack), true, "attackBox", 3.5f, {0, 1, 0}},
    {"down past the attack box without triggers", {3, 5, -4}, {0, -1, 0}, kInfinity,
     kDefaultRaycastMask, false, "floor", 5.0f, {0, 1, 0}},
    {"down without layer 24: the floor", {3, 5, -4}, {0, -1, 0}, kInfinity,
     AllBut(layer::kEnemyAttack), true, "floor", 5.0f, {0, 1, 0}},
    {"down onto the ramp mesh", {-13, 5, 0}, {0, -1, 0}, kInfinity, kDefaultRaycastMask, true,
     "ramp", 4.0f, kRampNormal},
    {"from inside the enemy: not the enemy", {5, 1, 0}, {1, 0, 0}, kInfinity,
     kDefaultRaycastMask, true, "wall", 4.5f, {}},
    {"the ball", {2, 1, 0}, {0, 0, -1}, kInfinity, kDefaultRaycastMask, true, "ball", 4.0f,
     {0, 0, 1}},
    {"the turned crate's face", {0.2f, 0.5f, -8}, {0, 0, -1}, kInfinity, kDefaultRaycastMask,
     true, "crate", 2.0f - (kHalfDiagonal - 0.2f), {kHalfDiagonal, 0, kHalfDiagonal}},
    {"up into the sky", {0, 1, 0}, {0, 1, 0}, kInfinity, kAllLayers, true, "", kNone, {}},
    {"empty mask", {0, 1, 0}, {1, 0, 0}, kInfinity, 0u, true, "", kNone, {}},
};

// One scene for every case of a table (queries do not change it).
template <class Case>
class SceneTable : public ::testing::TestWithParam<Case> {
 protected:
  static FixtureScene& Scene() {
    // Each instantiation of the template has its own static, so the ray table and the sphere table
    // use separate scenes, each built on first use. A case that moved, removed or disabled a
    // collider would change the results of the cases after it; tests that edit the scene build
    // their own.
    static FixtureScene scene;
    return scene;
  }
};

using RaycastTable = SceneTable<RayCase>;

// Checks one row of kRays. The collider is identified twice, through the scene's name lookup and
// through the user pointer, which shows that the hit carries the user data of the collider it
// reports.
TEST_P(RaycastTable, HitsTheExpectedCollider) {
  const RayCase& c = GetParam();
  FixtureScene& scene = Scene();
  const auto hit = scene.world.Raycast(c.origin, c.direction, c.maxDistance,
                                       {.mask = c.mask, .hitTriggers = c.hitTriggers});
  // Exact comparison works because the table stores the constant itself, not a computed distance.
  if (c.distance == kNone) {
    // GoogleTest evaluates the streamed message only when the check fails, which here means that
    // hit holds a value, so the dereference is not reached on an empty result.
    EXPECT_FALSE(hit) << "hit " << scene.NameOf(hit->collider);
    return;
  }
  // Fatal on purpose, since the lines below dereference hit.
  ASSERT_TRUE(hit);
  EXPECT_EQ(scene.NameOf(hit->collider), c.expected);
  EXPECT_EQ(*static_cast<std::string*>(hit->user), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  // Distances are in world units whatever the length of the direction. For the direction (3, 0, 0)
  // the hit is expected 4.5 from the origin; without normalising, the expected point would be at
  // 13.5.
  ExpectNear(hit->point, c.origin + glm::normalize(c.direction) * c.distance, 1e-3f, "point");
  if (c.normal != glm::vec3(0.0f)) ExpectNear(hit->normal, c.normal, 1e-3f, "normal");
}

INSTANTIATE_TEST_SUITE_P(Fixture, RaycastTable, ::testing::ValuesIn(kRays),
                         [](const auto& param) { return CaseName(param.param.name); });

// The enemy's near side is at x = 4.5, so a segment ending at x = 8 is blocked and one ending at x
// = 4 is clear: nothing beyond the end point counts.
TEST(Linecast, FindsWhatLiesBetweenTwoPoints) {
  FixtureScene scene;
  const auto blocked = scene.world.Linecast({0, 1, 0}, {8, 1, 0});
  ASSERT_TRUE(blocked);
  EXPECT_EQ(scene.NameOf(blocked->collider), "enemy");
  EXPECT_FALSE(scene.world.Linecast({0, 1, 0}, {4, 1, 0}));
  // The aim-assist line test: every layer but the enemy's and the trigger volumes'.
  const LayerMask sight = kAllLayers & ~LayerBit(layer::kEnemy) & ~LayerBit(layer::kTriggerVolume);
  // This segment ends inside the enemy at x = 5, yet the mask hides the enemy and the wall is
  // still 4.5 further on. The next segment runs to x = 12 and crosses the wall at 9.5.
  EXPECT_FALSE(scene.world.Linecast({0, 1, 0}, {5, 1, 0}, {.mask = sight}));
  const auto cover = scene.world.Linecast({0, 1, 0}, {12, 1, 0}, {.mask = sight});
  ASSERT_TRUE(cover);
  EXPECT_EQ(scene.NameOf(cover->collider), "wall");
}

// ---- Sphere casts -------------------------------------------------------------------------

struct SphereCase {
  const char* name;
  glm::vec3 origin;
  float radius;
  glm::vec3 direction;
  LayerMask mask;
  bool hitTriggers;
  const char* expected;
  float distance;
  glm::vec3 normal;  ///< checked when non-zero
  // Allowed error of the distance; the normal and the contact point get ten times as much. The
  // ramp mesh has a looser value than the other shapes, and misses carry 0 because it is not read
  // for them.
  float tolerance;
};

const SphereCase kSpheres[] = {
    {"+x meets the enemy's side", {0, 1, 0}, 0.5f, {1, 0, 0}, kDefaultRaycastMask, true, "enemy",
     4.0f, {-1, 0, 0}, 1e-3f},
    {"over the enemy's cap", {0, 2.2f, 0}, 0.5f, {1, 0, 0}, kDefaultRaycastMask, true, "enemy",
     5.0f - std::sqrt(1.0f - 0.49f), {-std::sqrt(0.51f), 0.7f, 0}, 1e-3f},
    {"over the wall's top edge", {0, 4.3f, 0}, 0.5f, {1, 0, 0}, kDefaultRaycastMask, true,
     "wall", 9.1f, {-0.8f, 0.6f, 0}, 1e-3f},
    {"layer 2 left out by default", {0, 1.2f, 0}, 0.5f, {0, 0, 1}, kDefaultRaycastMask, true, "",
     kNone, {}, 0},
    {"layer 2 with every layer", {0, 1.2f, 0}, 0.5f, {0, 0, 1}, kAllLayers, true,
     "ignoreRaycast", 4.0f, {0, 0, -1}, 1e-3f},
    {"starting inside the enemy: the wall", {5, 1, 0}, 0.5f, {1, 0, 0}, kDefaultRaycastMask,
     true, "wall", 4.0f, {-1, 0, 0}, 1e-3f},
    {"dead enemy on layer 20", {0, 0.5f, 4}, 0.25f, {1, 0, 0}, Only(layer::kDeadEnemy), true,
     "deadEnemy", 3.75f, {-1, 0, 0}, 1e-3f},
    {"enemy mask skips the dead", {0, 0.5f, 4}, 0.25f, {1, 0, 0}, Only(layer::kEnemy), true, "",
     kNone, {}, 0},
    {"trigger volume by default", {0, 1, 0}, 0.5f, {-1, 0, 0}, kDefaultRaycastMask, true,
     "triggerVolume", 3.5f, {1, 0, 0}, 1e-3f},
    {"without triggers: the ramp mesh", {0, 1, 0}, 0.5f, {-1, 0, 0}, kDefaultRaycastMask, false,
     "ramp", 13.0f - 0.5f * std::sqrt(5.0f), kRampNormal, 2e-2f},
    {"attack box on layer 24", {3, 3, -4}, 0.3f, {0, -1, 0}, Only(layer::kEnemyAttack), true,
     "attackBox", 1.2f, {0, 1, 0}, 1e-3f},
    {"the turned crate's corner", {0, 0.5f, -7}, 0.25f, {0, 0, -1}, kDefaultRaycastMask, true,
     "crate", 3.0f - kHalfDiagonal - 0.25f, {0, 0, 1}, 1e-3f},
};

using SphereCastTable = SceneTable<SphereCase>;

// Checks one row of kSpheres with no distance limit. A collider that the sphere already overlaps
// at the start is passed over, as the row starting inside the enemy expects: the wall is reported
// at 9.5 - 0.5 - 5 = 4.
TEST_P(SphereCastTable, HitsTheExpectedCollider) {
  const SphereCase& c = GetParam();
  FixtureScene& scene = Scene();
  const auto hit = scene.world.SphereCast(c.origin, c.radius, c.direction, kInfinity,
                                          {.mask = c.mask, .hitTriggers = c.hitTriggers});
  if (c.distance == kNone) {
    EXPECT_FALSE(hit) << "hit " << scene.NameOf(hit->collider);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(scene.NameOf(hit->collider), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, c.tolerance);
  if (c.normal != glm::vec3(0.0f)) ExpectNear(hit->normal, c.normal, 10 * c.tolerance, "normal");
  // The contact point lies one radius from the sphere's centre at the hit.
  const glm::vec3 centre = c.origin + glm::normalize(c.direction) * hit->distance;
  EXPECT_NEAR(glm::length(hit->point - centre), c.radius, 10 * c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Fixture, SphereCastTable, ::testing::ValuesIn(kSpheres),
                         [](const auto& param) { return CaseName(param.param.name); });

struct SphereAllCase {
  const char* name;
  glm::vec3 origin;
  float radius;
  LayerMask mask;
  std::vector<std::string> expected;  ///< nearest first
  // Runs parallel to expected: entry i is the distance of the collider named at entry i, so both
  // lists must have the same length.
  std::vector<float> distances;
};

// Unlike SphereCast, this query does report colliders overlapped at the start, at distance 0 and
// therefore first. With radius 1.1 at height 1 the sphere dips 0.1 into the floor, giving floor at
// 0, enemy at 4.5 - 1.1 = 3.4 and wall at 9.5 - 1.1 = 8.4.
TEST(SphereCastAll, CollectsEveryHitNearestFirst) {
  FixtureScene scene;
  const SphereAllCase cases[] = {
      {"enemy then wall", {0, 1, 0}, 0.5f, kDefaultRaycastMask, {"enemy", "wall"}, {4.0f, 9.0f}},
      {"starting in the enemy", {5, 1, 0}, 0.5f, kDefaultRaycastMask, {"enemy", "wall"},
       {0.0f, 4.0f}},
      {"wide: the floor from the start", {0, 1, 0}, 1.1f, kDefaultRaycastMask,
       {"floor", "enemy", "wall"}, {0.0f, 3.4f, 8.4f}},
      {"without layer 25", {0, 1, 0}, 0.5f, AllBut(layer::kEnemy), {"wall"}, {9.0f}},
      {"layer 25 only", {0, 1, 0}, 0.5f, Only(layer::kEnemy), {"enemy"}, {4.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hits = scene.world.SphereCastAll(c.origin, c.radius, {1, 0, 0}, 20.0f,
                                                {.mask = c.mask});
    // Fatal so that the loop cannot index expected or distances past their end; it also ends the
    // test before the remaining cases.
    ASSERT_EQ(hits.size(), c.expected.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(scene.NameOf(hits[i].collider), c.expected[i]);
      EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-3f);
      // A starting overlap has no real contact, so fixed values stand in for one, and the zero
      // tolerance demands them exactly. Every case sweeps along +x, which is why the opposing
      // normal is (-1, 0, 0).
      if (hits[i].distance == 0.0f) {
        ExpectNear(hits[i].normal, {-1, 0, 0}, 0.0f, "an overlap's normal opposes the sweep");
        ExpectNear(hits[i].point, c.origin, 0.0f, "an overlap's point is the origin");
      }
    }
  }
}

TEST(SphereCastAll, AppendsToTheCallersVector) {
  FixtureScene scene;
  // One element is already there, so the call must return the 2 hits it added while the size
  // becomes 3, and the nearest new hit sits at index 1.
  std::vector<RaycastHit> hits(1);
  EXPECT_EQ(scene.world.SphereCastAll({0, 1, 0}, 0.5f, {1, 0, 0}, 20.0f, {}, hits), 2);
  EXPECT_EQ(hits.size(), 3u);
  EXPECT_EQ(scene.NameOf(hits[1].collider), "enemy");
}

// ---- Overlaps -----------------------------------------------------------------------------

struct OverlapCase {
  const char* name;
  glm::vec3 center;
  // Half sizes along the box's own axes, unlike Shape::Box, which takes full edge lengths.
  glm::vec3 halfExtents;
  glm::quat rotation;
  LayerMask mask;
  bool hitTriggers;
  std::vector<std::string> expected;  ///< in any order
};

TEST(OverlapBox, FindsEveryColliderInTheBox) {
  FixtureScene scene;
  const glm::quat none(1, 0, 0, 0);
  const glm::quat turned = glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0));
  // Small offsets keep neighbours out: a box centred at y = 1.1 with half height 1 stops 0.1 above
  // the floor. The square box at z = -2.85 reaches z = -3.35, while turned by 45° its corner
  // reaches -2.85 - 0.707, about -3.557, and only that touches the attack box. The blast cube
  // spans x from -2 to 8, short of the wall at 9.5, and its mask hides the corpse.
  const OverlapCase cases[] = {
      {"around the enemy", {5, 1.1f, 0}, {1, 1, 1}, none, kAllLayers, true, {"enemy"}},
      {"enemy and corpse", {4, 1.05f, 2}, {1.5f, 1, 2.5f}, none, kAllLayers, true,
       {"enemy", "deadEnemy"}},
      {"corpse only on layer 20", {4, 1.05f, 2}, {1.5f, 1, 2.5f}, none, Only(layer::kDeadEnemy),
       true, {"deadEnemy"}},
      {"enemy only on layer 25", {4, 1.05f, 2}, {1.5f, 1, 2.5f}, none, Only(layer::kEnemy), true,
       {"enemy"}},
      {"neither without 20 and 25", {4, 1.05f, 2}, {1.5f, 1, 2.5f}, none,
       AllBut(layer::kEnemy) & AllBut(layer::kDeadEnemy), true, {}},
      {"square box short of the attack box", {3, 1, -2.85f}, {0.5f, 0.5f, 0.5f}, none, kAllLayers,
       true, {}},
      {"turned box reaches the attack box", {3, 1, -2.85f}, {0.5f, 0.5f, 0.5f}, turned,
       kAllLayers, true, {"attackBox"}},
      {"turned box, triggers left out", {3, 1, -2.85f}, {0.5f, 0.5f, 0.5f}, turned, kAllLayers,
       false, {}},
      {"trigger volume on layer 27", {-5, 1, 2}, {1, 1, 1.5f}, none, Only(layer::kTriggerVolume),
       true, {"triggerVolume"}},
      {"disabled box is not there", {-3, 1, 0}, {0.4f, 0.4f, 0.4f}, none, kAllLayers, true, {}},
      {"the ramp mesh", {-13, 1, 0}, {0.5f, 0.5f, 0.5f}, none, kAllLayers, true, {"ramp"}},
      {"the blast cube", {3, 1, 0}, {5, 5, 5}, none, Only(layer::kEnemy) | Only(layer::kDefault),
       true, {"floor", "enemy", "ball"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ids = scene.world.OverlapBox(c.center, c.halfExtents, c.rotation,
                                            {.mask = c.mask, .hitTriggers = c.hitTriggers});
    std::vector<std::string> names;
    for (ColliderId id : ids) names.push_back(scene.NameOf(id));
    std::vector<std::string> expected = c.expected;
    // The order of the results is not part of the contract, so both lists are sorted before
    // comparing. A collider returned twice would still fail, because duplicates are kept.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
}

// The default filter leaves out layer 2, so the same sphere finds nothing until every layer is
// asked for. Its lowest point is at y = 0.2, which keeps the floor out of the second result.
TEST(OverlapSphere, FollowsTheMask) {
  FixtureScene scene;
  EXPECT_TRUE(scene.world.OverlapSphere({0, 1.2f, 5}, 1.0f).empty());
  const auto all = scene.world.OverlapSphere({0, 1.2f, 5}, 1.0f, {.mask = kAllLayers});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(scene.NameOf(all[0]), "ignoreRaycast");
}

// ---- Disabled colliders, poses, bounds, handles -------------------------------------------

TEST(Colliders, ADisabledColliderIsNeverHit) {
  FixtureScene scene;
  const ColliderId box = scene["disabledBox"];
  const QueryFilter all{.mask = kAllLayers};
  // Runs five kinds of query through the disabled box's place and tags each hit with its query.
  // The results come in the order the queries are written, so the expected lists below depend on
  // that order.
  auto probe = [&] {
    std::vector<std::string> found;
    if (auto hit = scene.world.Raycast({0, 1, 0}, {-1, 0, 0}, kInfinity, all)) {
      found.push_back("ray:" + scene.NameOf(hit->collider));
    }
    if (auto hit = scene.world.SphereCast({0, 1, 0}, 0.3f, {-1, 0, 0}, kInfinity, all)) {
      found.push_back("sphere:" + scene.NameOf(hit->collider));
    }
    // The limit of 3 ends the sweep before the trigger volume, whose face is at x = -4 and would
    // be touched at 3.7. The line test likewise stops at x = -3.2, so while the box is disabled
    // only the two unlimited casts find anything.
    for (const auto& hit : scene.world.SphereCastAll({0, 1, 0}, 0.3f, {-1, 0, 0}, 3.0f, all)) {
      found.push_back("all:" + scene.NameOf(hit.collider));
    }
    for (ColliderId id : scene.world.OverlapBox({-3, 1, 0}, glm::vec3(0.4f), {1, 0, 0, 0}, all)) {
      found.push_back("box:" + scene.NameOf(id));
    }
    if (auto hit = scene.world.Linecast({0, 1, 0}, {-3.2f, 1, 0}, all)) {
      found.push_back("line:" + scene.NameOf(hit->collider));
    }
    return found;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(probe(), (Names{"ray:triggerVolume", "sphere:triggerVolume"}));
  scene.world.SetEnabled(box, true);
  EXPECT_EQ(probe(), (Names{"ray:disabledBox", "sphere:disabledBox", "all:disabledBox",
                            "box:disabledBox", "line:disabledBox"}));
  // Disabling again must give the first answer back, so a box that was enabled once leaves no
  // trace in later queries.
  scene.world.SetEnabled(box, false);
  EXPECT_EQ(probe(), (Names{"ray:triggerVolume", "sphere:triggerVolume"}));
  EXPECT_FALSE(scene.world.IsEnabled(box));
}

// The ball has radius 1, so moving its centre 3 away from the ray's origin gives a distance of 2.
// With scale (0.5, 2, 0.5) the radius becomes 2 on all axes: the distance drops to 1 and the
// bounds reach 2 either side of (2, 1, -3).
TEST(Colliders, FollowTheirPoseAndScale) {
  FixtureScene scene;
  const ColliderId ball = scene["ball"];
  scene.world.SetPose(ball, {{2, 1, -3}, {1, 0, 0, 0}, {1, 1, 1}});
  auto hit = scene.world.Raycast({2, 1, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);
  // A sphere scales by its largest axis.
  scene.world.SetPose(ball, {{2, 1, -3}, {1, 0, 0, 0}, {0.5f, 2, 0.5f}});
  hit = scene.world.Raycast({2, 1, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 1.0f, 1e-4f);
  const Aabb bounds = scene.world.Bounds(ball);
  ExpectNear(bounds.min, {0, -1, -5}, 1e-4f, "min");
  ExpectNear(bounds.max, {4, 3, -1}, 1e-4f, "max");
}

TEST(Colliders, ShapeCentreIsScaledAndTurnedWithTheObject) {
  PhysicsWorld world;
  ColliderDesc desc;
  desc.shape = Shape::Box({1, 1, 1}, {0, 0, 1});
  desc.pose = {{0, 0, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)), {2, 2, 2}};
  const ColliderId id = world.AddCollider(desc);
  // Centre (0, 0, 1) × 2, turned 90° about y: (2, 0, 0); half size 1.
  const Aabb bounds = world.Bounds(id);
  ExpectNear(bounds.Center(), {2, 0, 0}, 1e-4f, "centre");
  ExpectNear(bounds.Extents(), {1, 1, 1}, 1e-4f, "extents");
  const auto hit = world.Raycast({10, 0, 0}, {-1, 0, 0});
  ASSERT_TRUE(hit);
  // The box's near face is at x = 2 + 1 = 3, which is 7 from the ray's origin at x = 10.
  EXPECT_NEAR(hit->distance, 7.0f, 1e-4f);
  // The pose remains the object's own origin; the shape's offset shows up in the bounds and hits
  // but not here.
  ExpectNear(world.GetPose(id).position, {0, 0, 0}, 0.0f, "pose");
}

// The capsule's height includes its round ends: the standing enemy spans y from 0 to 2 with radius
// 0.5. The dead one lies along x, so its length shows up there, from 4 to 6, and its thickness in
// y and z.
TEST(Colliders, BoundsOfEachShape) {
  FixtureScene scene;
  ExpectNear(scene.world.Bounds(scene["enemy"]).min, {4.5f, 0, -0.5f}, 1e-4f, "enemy min");
  ExpectNear(scene.world.Bounds(scene["enemy"]).max, {5.5f, 2, 0.5f}, 1e-4f, "enemy max");
  ExpectNear(scene.world.Bounds(scene["deadEnemy"]).min, {4, 0, 3.5f}, 1e-4f, "lying min");
  ExpectNear(scene.world.Bounds(scene["deadEnemy"]).max, {6, 1, 4.5f}, 1e-4f, "lying max");
  ExpectNear(scene.world.Bounds(scene["floor"]).max, {20, 0, 20}, 1e-4f, "floor max");
  ExpectNear(scene.world.Bounds(scene["ramp"]).min, {-15, 0, -5}, 1e-3f, "ramp min");
  ExpectNear(scene.world.Bounds(scene["ramp"]).max, {-11, 2, 5}, 1e-3f, "ramp max");
}

TEST(Colliders, HandlesGoStaleWhenTheirColliderIsRemoved) {
  FixtureScene scene;
  const ColliderId ball = scene["ball"];
  const int before = scene.world.ColliderCount();
  scene.world.RemoveCollider(ball);
  EXPECT_FALSE(scene.world.IsValid(ball));
  EXPECT_EQ(scene.world.ColliderCount(), before - 1);
  scene.world.RemoveCollider(ball);  // a stale id is ignored
  // The range of 10 covers the place where the ball was, 4 from the origin, so a miss shows that
  // removal reached the queries and not just the handle.
  EXPECT_FALSE(scene.world.Raycast({2, 1, 0}, {0, 0, -1}, 10.0f));
  ColliderDesc desc;
  desc.shape = Shape::Sphere(0.5f);
  const ColliderId reused = scene.world.AddCollider(desc);
  // The freed slot is used again, so an index alone does not identify a collider. The old id must
  // still compare unequal and stay invalid, or a holder of it would silently reach the new
  // collider.
  EXPECT_EQ(reused.index, ball.index);
  EXPECT_NE(reused, ball);
  EXPECT_TRUE(scene.world.IsValid(reused));
  EXPECT_FALSE(scene.world.IsValid(ball));
  EXPECT_FALSE(scene.world.IsValid(ColliderId{}));
}

TEST(Colliders, LayerAndUserCanChange) {
  FixtureScene scene;
  const ColliderId enemy = scene["enemy"];
  scene.world.SetLayer(enemy, layer::kDeadEnemy);  // as a dying enemy does
  EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {1, 0, 0}, kInfinity, {.mask = Only(layer::kEnemy)}));
  EXPECT_TRUE(scene.world.Raycast({0, 1, 0}, {1, 0, 0}, kInfinity,
                                  {.mask = Only(layer::kDeadEnemy)}));
  int owner = 0;
  scene.world.SetUser(enemy, &owner);
  // The plain default filter still finds the collider on its new layer, and the hit returns the
  // very pointer that was set, compared by address.
  EXPECT_EQ(scene.world.Raycast({0, 1, 0}, {1, 0, 0})->user, &owner);
}

// Enough colliders that the query tree is built and the collider sits in a leaf, not in the
// short list of newcomers: its new layer must reach the layers the tree keeps above it.
TEST(Colliders, ALayerChangeReachesABuiltTree) {
  PhysicsWorld world;
  std::vector<ColliderId> row;
  for (int i = 0; i < 80; ++i) {
    ColliderDesc desc;
    desc.shape = Shape::Box({0.4f, 0.4f, 0.4f});
    // Integer division lays the boxes out in rows of ten: number 43 goes to x = 3, z = 4, which is
    // where the rays below point.
    desc.pose.position = {float(i % 10), 0.0f, float(i / 10)};
    row.push_back(world.AddCollider(desc));
  }
  const QueryFilter enemies{.mask = Only(layer::kEnemy)};
  const glm::vec3 down(0, -1, 0);
  EXPECT_FALSE(world.Raycast({3, 5, 4}, down, kInfinity, enemies));  // builds the tree
  // Must come after the first query. Changed earlier, the layer would already be in place when the
  // tree is built and the update would go untested.
  world.SetLayer(row[43], layer::kEnemy);
  const auto hit = world.Raycast({3, 5, 4}, down, kInfinity, enemies);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, row[43]);
  // The sphere of radius 2 also covers neighbouring boxes one unit away, so getting a single id
  // back shows that the mask is applied to each collider.
  EXPECT_EQ(world.OverlapSphere({3, 0, 4}, 2.0f, enemies), std::vector<ColliderId>{row[43]});
  // Back on the default layer: gone from the enemy queries, and the sweep through the row finds it.
  world.SetLayer(row[43], layers::kDefault);
  EXPECT_FALSE(world.SphereCast({3, 5, 4}, 0.5f, down, kInfinity, enemies));
  // Neighbouring boxes begin 0.8 to the side, beyond the sphere's radius of 0.5, so only the box
  // straight below can be met.
  EXPECT_EQ(world.SphereCast({3, 5, 4}, 0.5f, down, kInfinity)->collider, row[43]);
}

// Sweeps that pass a turned limb close by, graze it or meet it: the world's answer is the
// exact test's in the shape's own frame, so the cheap tests in front of it never drop a hit.
TEST(SphereCast, AgreesWithTheExactTestNearTurnedLimbs) {
  const glm::vec3 centre(1, 1, 2);
  const glm::quat turn = glm::normalize(glm::quat(0.9f, 0.3f, -0.2f, 0.25f));
  struct Limb {
    Shape shape;
    const char* name;
  };
  const Limb limbs[] = {{Shape::Box({0.12f, 0.62f, 0.12f}), "box"},
                        {Shape::Capsule(0.1f, 0.8f), "capsule"}};
  // A fixed seed repeats the same sweeps on every run, so a sweep number in a failure message can
  // be looked up again.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-1.0f, 1.0f);
  for (const Limb& limb : limbs) {
    SCOPED_TRACE(limb.name);
    // Each limb has a world to itself, so no other collider can answer for it.
    PhysicsWorld world;
    ColliderDesc desc;
    desc.shape = limb.shape;
    desc.pose.position = centre;
    desc.pose.rotation = turn;
    const ColliderId id = world.AddCollider(desc);
    int hits = 0, misses = 0;
    for (int i = 0; i < 2000; ++i) {
      const glm::vec3 origin = centre + glm::vec3(across(random), across(random), across(random)) * 4.0f;
      // Aimed within about a metre and a half of the centre: hits, grazes and near misses.
      const glm::vec3 aim = centre + glm::vec3(across(random), across(random), across(random)) * 1.5f;
      // Normalising a vector of almost no length would give an unusable direction, so such a draw
      // is skipped and counts as neither hit nor miss.
      if (glm::length(aim - origin) < 1e-3f) continue;
      const glm::vec3 direction = glm::normalize(aim - origin);
      // Maps a draw from -1..1 to a radius from 0.05 to 1; a draw of 0 gives 0.525.
      const float radius = 0.05f + 0.95f * (across(random) * 0.5f + 0.5f);
      // Every third sweep is cut off at 3, so agreement is also tested for limbs that lie beyond
      // the reach.
      const float reach = i % 3 ? kInfinity : 3.0f;
      const glm::quat back = glm::conjugate(turn);
      // For a unit quaternion the conjugate is the inverse. Moving the sweep into the shape's
      // frame changes no lengths, so exact.t can be compared with the world's distance directly.
      const glm::vec3 o = back * (origin - centre), d = back * direction;
      // The exact tests take half sizes: half the edge lengths for the box, and for the capsule
      // half the segment between its end centres, 0.5 × 0.8 - 0.1 = 0.3.
      const cast::Result exact =
          limb.shape.type == ShapeType::Box
              ? cast::SphereVsBox(o, d, radius, reach, limb.shape.size * 0.5f)
              : cast::SphereVsCapsule(o, d, radius, reach, 0.5f * limb.shape.height - limb.shape.radius,
                                      limb.shape.radius);
      const auto hit = world.SphereCast(origin, radius, direction, reach);
      // Every outcome other than Hit counts as a miss, and the world must then report nothing.
      if (exact.outcome == cast::Outcome::Hit) {
        ++hits;
        ASSERT_TRUE(hit) << "sweep " << i;
        EXPECT_EQ(hit->collider, id);
        EXPECT_NEAR(hit->distance, exact.t, 1e-4f) << "sweep " << i;
      } else {
        ++misses;
        EXPECT_FALSE(hit) << "sweep " << i;
      }
    }
    // Guards against an empty comparison: if nearly all sweeps fell on one side, the other branch
    // would hardly have been tested.
    EXPECT_GT(hits, 200);
    EXPECT_GT(misses, 200);
  }
}

// Naming only ignore leaves the other filter fields at their defaults. The ray passes through the
// enemy and goes on to the wall behind it.
TEST(Queries, IgnoreOneCollider) {
  FixtureScene scene;
  const auto hit = scene.world.Raycast({0, 1, 0}, {1, 0, 0}, kInfinity,
                                       {.ignore = scene["enemy"]});
  ASSERT_TRUE(hit);
  EXPECT_EQ(scene.NameOf(hit->collider), "wall");
}

// The two points are the centres of the capsule's end spheres, not its extreme tips. The enemy's
// side at x = 4.5 less the radius of 0.4 gives 4.1, and the gap of 0.1 under the foot keeps the
// floor out of the sweep.
TEST(CapsuleCast, SweepsAnUprightCapsule) {
  FixtureScene scene;
  // Foot at y 0.1, radius 0.4: ends at y 0.5 and 1.5.
  const auto hit = scene.world.CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.4f, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(scene.NameOf(hit->collider), "enemy");
  EXPECT_NEAR(hit->distance, 4.1f, 1e-2f);
  ExpectNear(hit->normal, {-1, 0, 0}, 1e-2f, "normal");
}

}  // namespace
}  // namespace sr::physics
