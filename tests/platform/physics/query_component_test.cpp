// Queries through the Physics facade on a scene of collider components, on the layers the game
// gives a meaning to (2 ignored by rays, 20 dead enemies, 24 attack volumes, 25 enemies, 27
// trigger volumes).

#include "component_fixture.h"

#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>

namespace sr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Floor top at y 0; a wall at x 9.5..10.5; an enemy capsule at x 5; a dead one lying along x
// at z 4; an attack trigger at (3, 1, -4); a trigger volume 2 wide (a unit box scaled by 2)
// at x -6..-4; an ignore-raycast box at z 5; a ball at (2, 1, -5); a crate (mesh box) turned
// 45 degrees at z -10; a disabled box at x -3 and an inactive one at (-3, 1, 3).
constexpr const char* kScene = R"(
  - name: Floor
    position: [0, -0.5, 0]
    components: [{type: BoxCollider, size: [40, 1, 40]}]
  - name: Wall
    position: [10, 2, 0]
    components: [{type: BoxCollider, size: [1, 4, 10]}]
  - name: Enemy
    layer: 25
    position: [5, 1, 0]
    components: [{type: CapsuleCollider, radius: 0.5, height: 2}]
  - name: DeadEnemy
    layer: 20
    position: [5, 0.5, 4]
    rotation: [0, 0, 90]
    components: [{type: CapsuleCollider, radius: 0.5, height: 2}]
  - name: AttackBox
    layer: 24
    position: [3, 1, -4]
    components: [{type: BoxCollider, isTrigger: true}]
  - name: TriggerVolume
    layer: 27
    position: [-5, 1, 0]
    scale: [2, 2, 2]
    components: [{type: BoxCollider, isTrigger: true}]
  - name: IgnoreRaycast
    layer: 2
    position: [0, 1, 5]
    components: [{type: BoxCollider, size: [1, 2, 1]}]
  - name: Ball
    position: [2, 1, -5]
    components: [{type: SphereCollider, radius: 1}]
  - name: Crate
    position: [0, 0.5, -10]
    rotation: [0, 45, 0]
    components: [{type: MeshRenderer, mesh: Box}, {type: MeshCollider}]
  - name: Disabled
    position: [-3, 1, 0]
    components: [{type: BoxCollider, enabled: false}]
  - name: Inactive
    active: false
    position: [-3, 1, 3]
    components: [{type: BoxCollider}]
)";

// All layers but the given ones. This starts from the full set and not from the default mask, so
// Without({25}) includes layer 2; tests that want that one left out as well must name it.
LayerMask Without(std::initializer_list<int> layers) { return ~LayerMask::Of(layers); }

// Gives "" for a miss, so a test can compare one string whether or not it expects a hit.
std::string NameOf(const std::optional<RaycastHit>& hit) {
  return hit && hit->collider ? hit->collider->gameObject().name() : "";
}

// Keeps the order of the hits, which lets ElementsAre check that the nearest comes first.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  for (const RaycastHit& hit : hits) names.push_back(hit.collider->gameObject().name());
  return names;
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (const Collider* c : colliders) names.push_back(c->gameObject().name());
  return names;
}

// Loads the scene without taking a step: the tests query at once, so colliders must be in the
// world as soon as the scene is loaded.
class QueryComponents : public PhysicsSceneTest {
 protected:
  void SetUp() override { Load(kScene); }
};

// One ray and the collider it must meet first.
struct RayCase {
  const char* what;
  glm::vec3 origin;
  glm::vec3 direction;
  LayerMask mask;
  QueryTriggers triggers;
  const char* expected;  ///< "" for no hit
  // Measured in world units along the ray, and not looked at when `expected` is "".
  float distance;
  // Last and with a default, so only the row for the short ray has to give it.
  float reach = Physics::kInfinity;
};

// Each distance follows from the scene. The enemy at x 5 with radius 0.5 is met at 4.5, and the
// unit trigger box scaled by 2 has its face at x -4. The crate turned 45 degrees has a corner
// 0.7071 before its centre. The rays towards -x also pass through the disabled box at x -3, which
// must not stop them.
TEST_F(QueryComponents, RaysHitTheNearestColliderTheirMaskAndTriggerChoiceAllow) {
  const LayerMask all = LayerMask::All();
  const QueryTriggers global = QueryTriggers::UseGlobal;
  const RayCase cases[] = {
      {"enemy first", {0, 1, 0}, {1, 0, 0}, kDefaultRaycastLayers, global, "Enemy", 4.5f},
      {"enemy layer 25 left out", {0, 1, 0}, {1, 0, 0}, Without({25}), global, "Wall", 9.5f},
      {"direction need not be unit", {0, 1, 0}, {3, 0, 0}, kDefaultRaycastLayers, global, "Enemy", 4.5f},
      {"scaled trigger volume, layer 27", {0, 1, 0}, {-1, 0, 0}, kDefaultRaycastLayers, global, "TriggerVolume", 4.0f},
      {"triggers ignored", {0, 1, 0}, {-1, 0, 0}, kDefaultRaycastLayers, QueryTriggers::Ignore, "", 0},
      {"layer 27 left out", {0, 1, 0}, {-1, 0, 0}, Without({2, 27}), global, "", 0},
      {"layer 2 ignored by default", {0, 1, 0}, {0, 0, 1}, kDefaultRaycastLayers, global, "", 0},
      {"layer 2 hit when asked", {0, 1, 0}, {0, 0, 1}, all, global, "IgnoreRaycast", 4.5f},
      {"dead enemy, layer 20", {5, 5, 4}, {0, -1, 0}, kDefaultRaycastLayers, global, "DeadEnemy", 4.0f},
      {"dead enemy left out", {5, 5, 4}, {0, -1, 0}, Without({2, 20}), global, "Floor", 5.0f},
      {"attack volume, layer 24", {3, 5, -4}, {0, -1, 0}, kDefaultRaycastLayers, global, "AttackBox", 3.5f},
      {"attack volume left out", {3, 5, -4}, {0, -1, 0}, Without({24}), global, "Floor", 5.0f},
      {"only the floor's layer asked", {3, 5, -4}, {0, -1, 0}, LayerMask::Of({0}), global, "Floor", 5.0f},
      {"turned mesh crate corner", {-5, 0.5f, -10}, {1, 0, 0}, all, global, "Crate", 5.0f - 0.70710678f},
      {"short ray stops before the enemy", {0, 1, 0}, {1, 0, 0}, kDefaultRaycastLayers, global, "", 0, 4.0f},
      {"disabled and inactive boxes are not hit", {-3, 1, 10}, {0, 0, -1}, all, global, "", 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto hit = Physics::Raycast(c.origin, c.direction, c.reach, c.mask, c.triggers);
    EXPECT_EQ(NameOf(hit), c.expected);
    // Rows that expect a miss have nothing to measure, and a row that wrongly missed has already
    // failed above.
    if (hit && *c.expected) {
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
      // The direction is normalized here because distances don't scale with its length: {3, 0, 0}
      // must still give 4.5, not 1.5.
      EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-3f);
      EXPECT_EQ(hit->transform, &hit->collider->transform());
    }
  }
}

TEST_F(QueryComponents, SphereCastsAndLineTests) {
  auto ball = Physics::SphereCast({0, 1, -5}, 0.5f, {1, 0, 0});
  EXPECT_EQ(NameOf(ball), "Ball");
  // The distance is how far the sphere's centre travels. It touches when the centres are 1 + 0.5
  // apart, at x 0.5, and the normal points back at the caster.
  EXPECT_NEAR(ball->distance, 0.5f, 1e-3f);
  EXPECT_NEAR(ball->normal.x, -1.0f, 1e-3f);
  // The sphere's lowest point is at y 0.4, so it clears the floor on its way to the wall.
  EXPECT_EQ(NameOf(Physics::SphereCast({0, 1, 0}, 0.6f, {1, 0, 0}, 100, Without({2, 25}))), "Wall");
  EXPECT_EQ(NameOf(Physics::Linecast({0, 1, 0}, {20, 1, 0})), "Enemy");
  // The line ends at x 4, half a unit short of the enemy's surface.
  EXPECT_EQ(NameOf(Physics::Linecast({0, 1, 0}, {4, 1, 0})), "");
  EXPECT_EQ(NameOf(Physics::Linecast({5, 5, 4}, {5, -5, 4}, Without({2, 20}))), "Floor");
}

// Along this line the trigger volume begins at x -6, the enemy at 4.5 and the wall at 9.5. A
// collecting query passes through all of them and doesn't stop at the first.
TEST_F(QueryComponents, CollectingSphereCastsAndRaysReturnEveryColliderNearestFirst) {
  const glm::vec3 from{-8, 1, 0};
  EXPECT_THAT(Names(Physics::SphereCastAll(from, 0.5f, {1, 0, 0}, 30, LayerMask::All())),
              ElementsAre("TriggerVolume", "Enemy", "Wall"));
  EXPECT_THAT(Names(Physics::SphereCastAll(from, 0.5f, {1, 0, 0}, 30, Without({25, 27}))), ElementsAre("Wall"));
  EXPECT_THAT(Names(Physics::SphereCastAll(from, 0.5f, {1, 0, 0}, 30, LayerMask::All(), QueryTriggers::Ignore)),
              ElementsAre("Enemy", "Wall"));
  EXPECT_THAT(Names(Physics::RaycastAll(from, {1, 0, 0}, 30, LayerMask::All())),
              ElementsAre("TriggerVolume", "Enemy", "Wall"));
  const auto hits = Physics::RaycastAll(from, {1, 0, 0}, 30, LayerMask::All());
  EXPECT_NEAR(hits[1].distance, 12.5f, 1e-3f);  // the enemy's surface at x 4.5
  // From x -8 a reach of 10 ends at x 2, past the trigger volume's face and short of the enemy.
  EXPECT_THAT(Names(Physics::RaycastAll(from, {1, 0, 0}, 10, LayerMask::All())), ElementsAre("TriggerVolume"));
}

// A sweep against one known collider answers what the collecting sweep answers for it: hit or
// not, at the same distance (an overlap at the start included), for every collider of the
// scene, the disabled and inactive ones too.
TEST_F(QueryComponents, ASweepAgainstOneColliderAgreesWithTheCollectingSweep) {
  struct Sweep {
    glm::vec3 from, direction;
    float radius, reach;
    LayerMask mask;
    QueryTriggers triggers;
  };
  // The sweeps cover both trigger choices, starts that already overlap the floor (radius 1 at y
  // 0.3, radius 2 at y 1), a direction that isn't of unit length, and a path through the two
  // switched-off boxes.
  const Sweep sweeps[] = {
      {{-8, 1, 0}, {1, 0, 0}, 0.5f, 30, LayerMask::All(), QueryTriggers::UseGlobal},
      {{-8, 1, 0}, {1, 0, 0}, 0.5f, 30, LayerMask::All(), QueryTriggers::Ignore},
      {{0, 0.3f, 0}, {0, 0, 1}, 1.0f, Physics::kInfinity, kDefaultRaycastLayers, QueryTriggers::UseGlobal},
      {{-9, 1, -14}, {1, 0, 1}, 2.0f, Physics::kInfinity, Without({25}), QueryTriggers::UseGlobal},
      {{-3, 1, 10}, {0, 0, -1}, 0.4f, 12, LayerMask::All(), QueryTriggers::UseGlobal},
  };
  // `true` asks for inactive objects as well. The count below keeps the loop from passing with
  // nothing to compare.
  const std::vector<Collider*> colliders = test->FindObjectsOfType<Collider>(true);
  ASSERT_GE(colliders.size(), 10u);
  for (const Sweep& s : sweeps) {
    SCOPED_TRACE(::testing::PrintToString(s.from) + " r " + std::to_string(s.radius));
    const auto all = Physics::SphereCastAll(s.from, s.radius, s.direction, s.reach, s.mask, s.triggers);
    for (const Collider* c : colliders) {
      SCOPED_TRACE(c->gameObject().name());
      const auto one = Physics::SphereCastAgainst(*c, s.from, s.radius, s.direction, s.reach, s.mask, s.triggers);
      const auto found = std::find_if(all.begin(), all.end(), [&](const RaycastHit& h) { return h.collider == c; });
      // A fatal check, since `found` is dereferenced below and must not be the end.
      ASSERT_EQ(one.has_value(), found != all.end());
      if (one) {
        EXPECT_NEAR(one->distance, found->distance, 1e-4f);
      }
    }
  }
}

// The box spans x 4 to 6, y -0.5 to 1.5 and z -1 to 5, so it dips into the floor and takes in both
// enemies. The results are compared without regard to order where more than one is expected.
TEST_F(QueryComponents, OverlapsFindCollidersOnTheMaskedLayers) {
  const glm::vec3 center{5, 0.5f, 2};
  const glm::vec3 half{1, 1, 3};
  const glm::quat none(1, 0, 0, 0);
  EXPECT_THAT(Names(Physics::OverlapBox(center, half)), UnorderedElementsAreArray({"Floor", "Enemy", "DeadEnemy"}));
  EXPECT_THAT(Names(Physics::OverlapBox(center, half, none, Without({0}))),
              UnorderedElementsAreArray({"Enemy", "DeadEnemy"}));
  EXPECT_THAT(Names(Physics::OverlapBox(center, half, none, LayerMask::Of({20}))), ElementsAre("DeadEnemy"));
  EXPECT_THAT(Names(Physics::OverlapBox(center, half, none, LayerMask::Of({25}))), ElementsAre("Enemy"));
  EXPECT_THAT(Names(Physics::OverlapBox({3, 1, -4}, {0.2f, 0.2f, 0.2f}, none, LayerMask::Of({24}))),
              ElementsAre("AttackBox"));
  EXPECT_THAT(Names(Physics::OverlapBox({3, 1, -4}, {0.2f, 0.2f, 0.2f}, none, LayerMask::Of({24}),
                                        QueryTriggers::Ignore)),
              ElementsAre());
  // The ball's centre is 1.58 away, less than 1 + 0.7. The attack box and the floor are both 1
  // away, beyond the 0.7, and stay out.
  EXPECT_THAT(Names(Physics::OverlapSphere({1.5f, 1, -3.5f}, 0.7f)), ElementsAre("Ball"));
}

// The ray runs along x -3 from z 10 towards -z, meeting the inactive box at z 3 before the
// disabled one at z 0. Switching takes effect at once, with no step in between.
TEST_F(QueryComponents, SwitchedOffCollidersAreNeverHitAndComeBackWhenSwitchedOn) {
  const glm::vec3 from{-3, 1, 10};
  const glm::vec3 back{0, 0, -1};
  auto& disabled = Get<BoxCollider>("Disabled");
  GameObject& inactive = Object("Inactive");
  // Outside the world a collider has no extent, so its bounds have zero size.
  EXPECT_FALSE(disabled.inWorld());
  EXPECT_EQ(disabled.bounds().size(), glm::vec3(0.0f));
  EXPECT_THAT(Names(Physics::OverlapSphere({-3, 1, 0}, 0.4f)), ElementsAre());

  disabled.set_enabled(true);
  EXPECT_EQ(NameOf(Physics::Raycast(from, back)), "Disabled");
  EXPECT_THAT(Names(Physics::OverlapSphere({-3, 1, 0}, 0.4f)), ElementsAre("Disabled"));
  EXPECT_NEAR(disabled.bounds().center.x, -3.0f, 1e-4f);

  inactive.SetActive(true);
  EXPECT_EQ(NameOf(Physics::Raycast(from, back)), "Inactive");

  inactive.SetActive(false);
  disabled.set_enabled(false);
  EXPECT_EQ(NameOf(Physics::Raycast(from, back)), "");
  // Steps must not bring a switched-off collider back either.
  test.Step(3);
  EXPECT_EQ(NameOf(Physics::Raycast(from, back)), "");

  // An object switched on again after it moved comes back where it now stands.
  inactive.transform().set_position({-3, 1, -3});
  inactive.SetActive(true);
  const auto hit = Physics::Raycast(from, back);
  EXPECT_EQ(NameOf(hit), "Inactive");
  // The box now stands at z -3 with its near face at -2.5, which is 12.5 from z 10. The disabled
  // box is off again and doesn't block the ray.
  EXPECT_NEAR(hit->distance, 12.5f, 1e-3f);
}

// Changes position, layer and scale together, then takes one physics step and checks each with a
// query.
TEST_F(QueryComponents, CollidersFollowTheirTransformsScaleAndLayerAtTheNextStep) {
  GameObject& enemy = Object("Enemy");
  enemy.transform().set_position({7, 1, 0});
  enemy.set_layer(20);
  Object("Ball").transform().set_localScale({2, 2, 2});
  test.Step(2);  // one physics step
  // This mask still allows layer 25, so meeting the wall shows that the enemy has left both its
  // old layer and its old place.
  EXPECT_EQ(NameOf(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100, Without({2, 20}))), "Wall");
  const auto dead = Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100, LayerMask::Of({20}));
  EXPECT_EQ(NameOf(dead), "Enemy");
  // The enemy's centre is at x 7 and its radius 0.5, which gives 6.5.
  EXPECT_NEAR(dead->distance, 6.5f, 1e-3f);
  // The ball's radius doubled with its scale: its surface is now 2 from its centre.
  EXPECT_NEAR(Physics::Raycast({2, 1, -1}, {0, 0, -1})->distance, 2.0f, 1e-3f);

  // Code that moves an object and queries at once syncs first.
  enemy.transform().set_position({5, 1, 0});
  // Takes the new position into the world without a step: the enemy is back at x 5, so its surface
  // is at 4.5.
  Physics::SyncTransforms();
  EXPECT_NEAR(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 100, LayerMask::Of({20}))->distance, 4.5f, 1e-3f);
}

// Checks both the count and a ray, so the collider must be gone from the world's own list and from
// its queries.
TEST_F(QueryComponents, DestroyedCollidersLeaveTheWorld) {
  const int before = physics->world().ColliderCount();
  test->Destroy(&Object("Enemy"));
  test.Step();
  EXPECT_EQ(physics->world().ColliderCount(), before - 1);
  EXPECT_EQ(NameOf(Physics::Raycast({0, 1, 0}, {1, 0, 0})), "Wall");
}

// A zero direction, a negative reach, a radius of zero or less and a negative half extent are each
// answered with no hit or an empty list.
TEST_F(QueryComponents, BadQueryArgumentsMissInsteadOfFailing) {
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}));
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, -1.0f));
  EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.0f, {1, 0, 0}));
  EXPECT_TRUE(Physics::SphereCastAll({0, 1, 0}, -1.0f, {1, 0, 0}).empty());
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {-1, 1, 1}).empty());
}

}  // namespace
}  // namespace sr::testing
