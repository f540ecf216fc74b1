// Overlaps, capsule casts and penetrations: the rule at the touching boundary, and our exact
// answers against Bullet's contact test and convex sweep (what they were answered with
// before) on thousands of random queries.

#include "platform/physics/physics_world.h"
#include "platform/physics/shape_overlap.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <vector>

namespace sr::physics {
namespace {

// The identity: glm's quaternion constructor takes w first, then x, y and z.
const glm::quat kNone(1, 0, 0, 0);
const glm::quat kTurned = glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 1, 0));

enum class ProbeKind { Box, Sphere, Capsule };

// One query volume of any of the three kinds. Only the fields marked for its kind count, so a
// table row or a random query may leave the others at any value.
struct Probe {
  ProbeKind kind;
  glm::vec3 center;
  // Half extents, so the default is a unit cube.
  glm::vec3 half{0.5f};  ///< Box
  glm::quat rotation{1, 0, 0, 0};
  float radius = 0.5f;                 ///< Sphere, Capsule
  // With the default radius of 0.5 the capsule is 2 tall from tip to tip. The capsule's direction
  // comes from this vector, not from `rotation`.
  glm::vec3 axis{0.0f, 0.5f, 0.0f};    ///< Capsule: end centres at center ± axis

  // Moves the probe's surface out by `by`, or in when it is negative. The floor of 1e-3 keeps a
  // shrunken size positive. A capsule's axis stays as it is, because a larger radius already moves
  // the side and both caps: radius 0.2 grown by -0.05 gives 0.15.
  Probe Grown(float by) const {
    Probe p = *this;
    p.half = glm::max(half + by, glm::vec3(1e-3f));
    p.radius = std::max(radius + by, 1e-3f);
    return p;
  }
};

// Sends the probe to the overlap query of its kind. The default filter takes all layers, so a test
// that passes none sees every enabled collider. The capsule leaves the switch to reach the final
// return, and is handed over as two end centres.
std::vector<ColliderId> Ask(const PhysicsWorld& world, const Probe& p,
                            const QueryFilter& filter = {.mask = kAllLayers}) {
  switch (p.kind) {
    case ProbeKind::Box:
      return world.OverlapBox(p.center, p.half, p.rotation, filter);
    case ProbeKind::Sphere:
      return world.OverlapSphere(p.center, p.radius, filter);
    case ProbeKind::Capsule:
      break;
  }
  return world.OverlapCapsule(p.center - p.axis, p.center + p.axis, p.radius, filter);
}

// ---- The boundary -------------------------------------------------------------------------

struct BoundaryCase {
  // Printed on failure, and also read by the test: a name that starts with "ramp" swaps `shape`
  // for the mesh.
  const char* name;
  Shape shape;
  Pose pose;
  Probe probe;
  // True if the query must return this one collider.
  bool expected;
};

// A pose with scale 1, so a shape's own sizes are its sizes in the world.
Pose At(glm::vec3 position, glm::quat rotation = kNone) { return {position, rotation, {1, 1, 1}}; }

// Each row puts one collider in a world of its own and asks with one probe. The rows come mostly
// in pairs around the touching point, one on or just inside it and one a millimetre outside, so an
// error of that size in either direction fails a row.
TEST(Overlap, TouchingCountsAndAMillimetreApartDoesNot) {
  const float mm = 1e-3f;
  // A turned box meets the face at x 0.5 when centred at 0.5 + 0.7071 = 1.2071, and two crossed
  // edges meet at centres 1.4142 apart. For the lying capsule, 0.5 * 0.7071 = 0.3536 in both x and
  // y puts its axis exactly 0.5, its radius, from the box's edge.
  const float diagonal = std::sqrt(0.5f);  // half a unit cube's width along its diagonal
  const BoundaryCase cases[] = {
      // A unit box at the origin: its +x face is at x 0.5.
      {"box face on box face", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Box, {1.0f, 0, 0}}, true},
      {"box a millimetre off a box", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Box, {1.0f + mm, 0, 0}}, false},
      {"box a millimetre into a box", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Box, {1.0f - mm, 0, 0}}, true},
      {"turned box's edge on a box face", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Box, {0.5f + diagonal, 0, 0}, {0.5f, 0.5f, 0.5f}, kTurned}, true},
      {"turned box's edge a millimetre off", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Box, {0.5f + diagonal + mm, 0, 0}, {0.5f, 0.5f, 0.5f}, kTurned}, false},
      {"box edge into a turned box's edge, crossed", Shape::Box({1, 1, 1}), At({0, 0, 0}, kTurned),
       {ProbeKind::Box, {0, 0, 2 * diagonal - mm},
        {0.5f, 0.5f, 0.5f}, glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(1, 0, 0))}, true},
      {"box edge a millimetre off a turned box's edge", Shape::Box({1, 1, 1}),
       At({0, 0, 0}, kTurned),
       {ProbeKind::Box, {0, 0, 2 * diagonal + mm},
        {0.5f, 0.5f, 0.5f}, glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(1, 0, 0))}, false},
      {"sphere on a box face", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Sphere, {0, 1.0f, 0}}, true},
      {"sphere a millimetre over a box", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Sphere, {0, 1.0f + mm, 0}}, false},
      // Near a corner the box is sharp: the sphere must reach the corner itself.
      {"sphere on a box corner", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Sphere, glm::vec3(0.5f) + glm::vec3(0.5f / std::sqrt(3.0f))}, true},
      {"sphere a millimetre off a box corner", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Sphere, glm::vec3(0.5f) + glm::vec3((0.5f + mm) / std::sqrt(3.0f))}, false},
      {"sphere on a capsule's side", Shape::Capsule(0.5f, 2.0f), At({0, 0, 0}),
       {ProbeKind::Sphere, {1.0f, 0.3f, 0}}, true},
      {"sphere a millimetre off a capsule's cap", Shape::Capsule(0.5f, 2.0f), At({0, 0, 0}),
       {ProbeKind::Sphere, {0, 2.0f + mm, 0}}, false},
      {"sphere on a sphere", Shape::Sphere(0.5f), At({0, 0, 0}),
       {ProbeKind::Sphere, {0.6f, 0.8f, 0}}, true},
      {"lying capsule across a box's edge", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Capsule, {0.5f + 0.5f * diagonal, 0.5f + 0.5f * diagonal, 0}, {}, kNone,
        0.5f, {0, 0, 2}}, true},
      {"lying capsule a millimetre off a box's edge", Shape::Box({1, 1, 1}), At({0, 0, 0}),
       {ProbeKind::Capsule,
        {0.5f + (0.5f + mm) * diagonal, 0.5f + (0.5f + mm) * diagonal, 0}, {}, kNone, 0.5f,
        {0, 0, 2}}, false},
      {"box far inside a box", Shape::Box({10, 10, 10}), At({0, 0, 0}),
       {ProbeKind::Box, {1, 1, 1}}, true},
      {"sphere swallowing a capsule", Shape::Capsule(0.2f, 1.0f), At({0, 0, 0}),
       {ProbeKind::Sphere, {0, 0, 0}, {}, kNone, 3.0f}, true},
      {"ramp mesh touched from above", Shape{}, At({0, 0, 0}),
       {ProbeKind::Sphere, {0, 0.5f - mm, 0}}, true},
      {"ramp mesh a centimetre below", Shape{}, At({0, 0, 0}),
       {ProbeKind::Sphere, {0, -0.5f - 10 * mm, 0}}, false},
  };
  // A flat 4 by 4 quad at y 0, made of two triangles. The sphere of radius 0.5 centred at y 0.499
  // reaches a millimetre through it, and the one at y -0.51 stays a centimetre below.
  auto ramp = std::make_shared<TriangleMesh>();
  ramp->vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
  ramp->indices = {0, 1, 2, 0, 2, 3};
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so a collider from an earlier row can't show up in the answer.
    PhysicsWorld world;
    ColliderDesc desc;
    desc.shape = c.shape;
    // The ramp rows hold an empty Shape, since the mesh is built only after the table.
    if (std::string(c.name).starts_with("ramp")) desc.shape = Shape::Mesh(ramp);
    desc.pose = c.pose;
    const ColliderId id = world.AddCollider(desc);
    const auto found = Ask(world, c.probe);
    // Compares the whole list, so a touching collider must be reported exactly once. With one
    // collider in the world, any other answer to a single query means a miss.
    EXPECT_EQ(found == std::vector<ColliderId>{id}, c.expected);
    // CheckSphere must put the boundary in the same place as OverlapSphere does.
    if (c.probe.kind == ProbeKind::Sphere) {
      EXPECT_EQ(world.CheckSphere(c.probe.center, c.probe.radius, {.mask = kAllLayers}),
                c.expected);
    }
  }
}

// All three colliders lie within the probe, which reaches 2 from the origin on each axis, so
// whatever is absent from an answer was removed by the filter and not by distance.
TEST(Overlap, FiltersLikeEveryQuery) {
  PhysicsWorld world;
  const ColliderId wall = world.AddCollider({.shape = Shape::Box({1, 1, 1})});
  const ColliderId trigger = world.AddCollider(
      {.shape = Shape::Sphere(0.5f), .pose = At({0.5f, 0, 0}), .layer = 27, .isTrigger = true});
  // Its id isn't kept, because no answer below may contain it.
  world.AddCollider({.shape = Shape::Box({1, 1, 1}), .pose = At({-0.5f, 0, 0}), .enabled = false});
  const Probe probe{ProbeKind::Box, {0, 0, 0}, {2, 2, 2}};
  // The vectors are compared in order: the ids must come back in the order the colliders were
  // added. The random test below leans on the same order.
  EXPECT_EQ(Ask(world, probe), (std::vector<ColliderId>{wall, trigger}));
  EXPECT_EQ(Ask(world, probe, {.mask = kAllLayers, .hitTriggers = false}),
            std::vector<ColliderId>{wall});
  EXPECT_EQ(Ask(world, probe, {.mask = LayerBit(27)}), std::vector<ColliderId>{trigger});
  EXPECT_EQ(Ask(world, probe, {.mask = kAllLayers, .ignore = wall}),
            std::vector<ColliderId>{trigger});
  // An empty mask matches no layer, so even a sphere that encloses everything finds nothing.
  EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 3.0f, {.mask = 0}));
}

// ---- Against Bullet's contact test --------------------------------------------------------

// The same colliders in a bare Bullet world, asked the way overlaps were asked before:
// contactTest with the query shape, a contact at distance <= 0 counting.
class BulletReference {
 public:
  // Adds the Bullet twin of one collider. Callers add to PhysicsWorld and to this class in the
  // same order, so the index given here equals the position in their list of ids. Types other than
  // box and sphere are built as capsules, which suits the three kinds these tests create.
  void Add(const Shape& shape, const Pose& pose) {
    std::unique_ptr<btCollisionShape> s;
    switch (shape.type) {
      case ShapeType::Box: {
        // btBoxShape takes half extents, while Shape holds full sizes.
        auto box = std::make_unique<btBoxShape>(Bt(shape.size * 0.5f));
        // The margin is 4 cm, or a quarter of the shortest side if that is less: a side of 0.1
        // would get 0.025. The random boxes have sides of at least 0.3, so they all get 0.04.
        box->setMargin(std::min(0.04f, 0.25f * std::min({shape.size.x, shape.size.y, shape.size.z})));
        s = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        s = std::make_unique<btSphereShape>(shape.radius);
        break;
      default:
        // Bullet wants the distance between the end centres, not the full height: height 2 with
        // radius 0.5 gives 1.
        s = std::make_unique<btCapsuleShape>(shape.radius, shape.height - 2 * shape.radius);
        break;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.get());
    object->setWorldTransform(btTransform(Bt(pose.rotation), Bt(pose.position)));
    // Must be read before the push_back below, while the size is still the new object's own index.
    // The callbacks use it to name the collider they met.
    object->setUserIndex(int(objects_.size()));
    world_.addCollisionObject(object.get());
    // The world and the object hold raw pointers. Moving a unique_ptr, here or when a vector
    // grows, leaves the pointed-to object at its address, so those pointers still hold.
    shapes_.push_back(std::move(s));
    objects_.push_back(std::move(object));
  }

  // Returns the indices of the colliders that touch the probe, sorted and without repeats, which
  // is the form the comparison with our own answer needs.
  std::vector<int> Ask(const Probe& p) {
    btBoxShape box(Bt(p.half));
    // The same rule as in Add, written for half extents: half of the shortest half is a quarter of
    // the shortest side.
    box.setMargin(std::min(0.04f, 0.5f * std::min({p.half.x, p.half.y, p.half.z})));
    btSphereShape sphere(p.radius);
    btCapsuleShape capsule(p.radius, 2.0f * glm::length(p.axis));
    btCollisionObject probe;
    btQuaternion rotation = Bt(p.rotation);
    if (p.kind == ProbeKind::Box) {
      probe.setCollisionShape(&box);
    } else if (p.kind == ProbeKind::Sphere) {
      probe.setCollisionShape(&sphere);
    } else {
      probe.setCollisionShape(&capsule);
      // A btCapsuleShape stands along y, so it is turned onto the axis by the shortest way. Spin
      // about the axis makes no difference to a capsule. shortestArcQuat expects unit vectors,
      // hence the normalize; an axis of zero length has no direction to use.
      rotation = shortestArcQuat(btVector3(0, 1, 0), Bt(glm::normalize(p.axis)));
    }
    probe.setWorldTransform(btTransform(rotation, Bt(p.center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                               const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report points that are still a little apart. Zero counts as touching, to
        // match our rule.
        if (point.getDistance() > 0.0f) return 0.0f;
        // The probe may be on either side of the pair, so the collider is whichever one is not the
        // probe.
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        found.push_back(other->getUserIndex());
        return 0.0f;
      }
      const btCollisionObject* self = nullptr;
      std::vector<int> found;
    } callback;
    // Must be set before contactTest, since the callback compares against it.
    callback.self = &probe;
    world_.contactTest(&probe, callback);
    // One collider can yield several contact points and so appear several times. unique only drops
    // neighbours, so the sort has to come first.
    std::sort(callback.found.begin(), callback.found.end());
    callback.found.erase(std::unique(callback.found.begin(), callback.found.end()),
                         callback.found.end());
    return callback.found;
  }

  // convexSweepTest of a capsule, surfaces met while moving along or away left out.
  std::optional<std::pair<int, float>> Sweep(glm::vec3 a, glm::vec3 b, float radius,
                                             glm::vec3 direction, float distance) {
    // Returns the index of the first collider met and the distance travelled to it. The ends must
    // differ, as the capsule's rotation comes from b - a, and `direction` must be of unit length
    // for the result to be a distance.
    btCapsuleShape capsule(radius, glm::length(b - a));
    const btQuaternion rotation = shortestArcQuat(btVector3(0, 1, 0), Bt(glm::normalize(b - a)));
    const btTransform from(rotation, Bt(0.5f * (a + b)));
    const btTransform to(rotation, Bt(0.5f * (a + b) + direction * distance));
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
      using ClosestConvexResultCallback::ClosestConvexResultCallback;
      btVector3 direction;
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool world) override {
        // The flag tells which space the normal is in. A local one is turned by the collider's
        // rotation before it can be compared with the world direction.
        const btVector3 n = world ? result.m_hitNormalLocal
                                  : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        result.m_hitNormalLocal;
        // Returning the current fraction without calling the base class leaves the closest hit as
        // it was, so the sweep goes on to later surfaces. A capsule sliding along the floor has
        // normal (0, 1, 0) and direction (1, 0, 0): the product is 0 and the contact is dropped.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, world);
      }
    } callback(from.getOrigin(), to.getOrigin());
    callback.direction = Bt(direction);
    world_.convexSweepTest(&capsule, from, to, callback);
    if (!callback.hasHit()) return std::nullopt;
    // The fraction runs from 0 to 1 along the path: 0.25 of a 4 m sweep is 1 m.
    return std::pair{callback.m_hitCollisionObject->getUserIndex(),
                     callback.m_closestHitFraction * distance};
  }

  // The deepest contact with each collider of an upright capsule placed among them.
  struct Contact {
    // Points from the collider towards the capsule, the way the capsule must move to get out.
    glm::vec3 normal;
    float depth;
  };
  // Only the length and midpoint of a and b are used, with no rotation, so b must stand straight
  // above a.
  std::map<int, Contact> Penetrations(glm::vec3 a, glm::vec3 b, float radius) {
    btCapsuleShape capsule(radius, glm::length(b - a));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(0.5f * (a + b))));
    struct Callback : btCollisionWorld::ContactResultCallback {
      const btCollisionObject* self = nullptr;
      std::map<int, Contact> deepest;
      btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* x, int, int,
                               const btCollisionObjectWrapper* y, int, int) override {
        // Unlike in Ask, mere touching is left out here: a contact needs some depth.
        if (point.getDistance() >= 0.0f) return 0.0f;
        const bool selfIsX = x->getCollisionObject() == self;
        const int other = (selfIsX ? y : x)->getCollisionObject()->getUserIndex();
        // Bullet's normal points from the second object of the pair to the first. It is flipped
        // when the capsule is the second, so that it points towards the capsule either way.
        const btVector3 n = point.m_normalWorldOnB * (selfIsX ? 1.0f : -1.0f);
        // The first contact with a collider is stored as it is, and a later one replaces it only
        // if deeper. Depth is the negated distance, so -0.03 is stored as 0.03.
        auto [it, fresh] = deepest.try_emplace(other, Contact{{n.x(), n.y(), n.z()}, -point.getDistance()});
        if (!fresh && -point.getDistance() > it->second.depth) {
          it->second = {{n.x(), n.y(), n.z()}, -point.getDistance()};
        }
        return 0.0f;
      }
    } callback;
    callback.self = &probe;
    world_.contactTest(&probe, callback);
    return callback.deepest;
  }

 private:
  static btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
  static btQuaternion Bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

  // Members are built in the order declared. The dispatcher takes the configuration, and the world
  // takes all three above it, so they have to come first.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Fills both worlds with the same 400 colliders, asks both the same questions and compares the
// indices. A few answers may differ, but only where the collider is within kNearTouching of the
// boundary.
TEST(Overlap, AgreesWithBulletsContactTestOnRandomQueries) {
  // A fixed seed, so a failing query comes up again on the next run.
  std::mt19937 random(77);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto across = [&](float half) { return (2.0f * unit(random) - 1.0f) * half; };
  auto anyRotation = [&] {
    return glm::normalize(glm::quat(unit(random) - 0.5f, unit(random) - 0.5f,
                                    unit(random) - 0.5f, unit(random) - 0.5f));
  };
  PhysicsWorld world;
  BulletReference bullet;
  std::vector<ColliderId> ids;
  for (int i = 0; i < 400; ++i) {
    Shape shape;
    const float kind = unit(random);
    if (kind < 0.5f) {
      shape = Shape::Box({0.3f + 3 * unit(random), 0.3f + 3 * unit(random), 0.3f + 3 * unit(random)});
    } else if (kind < 0.8f) {
      // The height is at least 1.5 and the radius at most 0.6, so the end centres stay at least
      // 0.3 apart.
      shape = Shape::Capsule(0.2f + 0.4f * unit(random), 1.5f + unit(random));
    } else {
      shape = Shape::Sphere(0.2f + unit(random));
    }
    const Pose pose = At({across(25), across(3), across(25)}, anyRotation());
    // Both worlds must gain the collider in the same turn of the loop: the position in `ids` is
    // what matches Bullet's index.
    ids.push_back(world.AddCollider({.shape = shape, .pose = pose}));
    bullet.Add(shape, pose);
  }
  // Turns our ids into Bullet's indices. The result isn't sorted here, so the comparison, the set
  // difference and the binary searches below all need the world to answer in the order of adding.
  auto ours = [&](const Probe& p) {
    std::vector<int> found;
    for (ColliderId id : Ask(world, p)) {
      found.push_back(int(std::find(ids.begin(), ids.end(), id) - ids.begin()));
    }
    return found;
  };

  constexpr int kQueries = 4096;
  constexpr float kNearTouching = 0.05f;  // Bullet rounds box edges by up to 4 cm
  int identical = 0, answers = 0;
  for (int q = 0; q < kQueries; ++q) {
    // The kinds take turns. Every field is filled whatever the kind, and only those of the kind
    // are read.
    Probe p{ProbeKind(q % 3), {across(25), across(3), across(25)}};
    p.half = {0.2f + 4 * unit(random), 0.2f + 4 * unit(random), 0.2f + 4 * unit(random)};
    p.rotation = anyRotation();
    p.radius = 0.2f + 3 * unit(random);
    p.axis = p.rotation * glm::vec3(0, 0.2f + 2 * unit(random), 0);
    const std::vector<int> mine = ours(p), theirs = bullet.Ask(p);
    answers += int(mine.size());
    if (mine == theirs) {
      ++identical;
      continue;
    }
    // Where the two differ, the collider lies within a few centimetres of touching: the probe
    // grown by that much finds it and shrunk by that much does not.
    std::vector<int> differ;
    // Collects the colliders that exactly one of the two answers contains.
    std::set_symmetric_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                                  std::back_inserter(differ));
    const std::vector<int> grown = ours(p.Grown(kNearTouching));
    const std::vector<int> shrunk = ours(p.Grown(-kNearTouching));
    for (int d : differ) {
      SCOPED_TRACE(testing::Message() << "query " << q << ", collider " << d);
      EXPECT_TRUE(std::binary_search(grown.begin(), grown.end(), d));
      EXPECT_FALSE(std::binary_search(shrunk.begin(), shrunk.end(), d));
    }
  }
  EXPECT_GT(answers, kQueries);  // the queries do find things
  // 4096 * 95 / 100 is 3891 in whole numbers, so at most 205 queries may differ.
  EXPECT_GE(identical, kQueries * 95 / 100);
}

// A level of boxes, capsules and spheres turned every way, in our world and Bullet's.
struct RandomLevel {
  PhysicsWorld world;
  BulletReference bullet;
  // The position of an id here is the collider's index in Bullet; 0 is the floor.
  std::vector<ColliderId> ids;
  // The tests go on drawing from this generator after the level is built, so a change to how the
  // level draws its numbers also changes every query that follows.
  std::mt19937 random{91};
  std::uniform_real_distribution<float> unit{0.0f, 1.0f};

  float Across(float half) { return (2.0f * unit(random) - 1.0f) * half; }
  glm::quat AnyRotation() {
    return glm::normalize(glm::quat(unit(random) - 0.5f, unit(random) - 0.5f,
                                    unit(random) - 0.5f, unit(random) - 0.5f));
  }
  // `count` includes the floor, so 400 means the floor and 399 other shapes.
  explicit RandomLevel(int count) {
    // Its top is at y 0, and it reaches 30 from the middle, beyond the 25 within which shapes and
    // queries are centred.
    const Shape floor = Shape::Box({60, 1, 60});
    ids.push_back(world.AddCollider({.shape = floor, .pose = At({0, -0.5f, 0})}));
    bullet.Add(floor, At({0, -0.5f, 0}));
    for (int i = 1; i < count; ++i) {
      Shape shape;
      const float kind = unit(random);
      if (kind < 0.6f) {
        shape = Shape::Box({0.3f + 3 * unit(random), 0.3f + 3 * unit(random), 0.3f + 3 * unit(random)});
      } else if (kind < 0.85f) {
        shape = Shape::Capsule(0.2f + 0.4f * unit(random), 1.5f + unit(random));
      } else {
        shape = Shape::Sphere(0.2f + unit(random));
      }
      // Odd shapes get any rotation. Even ones only turn about y, through about a full circle (6.3
      // radians), so boxes among them keep level tops and upright sides.
      const Pose pose = At({Across(25), 2.5f * unit(random), Across(25)},
                           i % 2 ? AnyRotation() : glm::angleAxis(6.3f * unit(random), glm::vec3(0, 1, 0)));
      ids.push_back(world.AddCollider({.shape = shape, .pose = pose}));
      bullet.Add(shape, pose);
    }
  }
  // Gives ids.size() for an id that isn't in the level, an index no collider in Bullet has.
  int IndexOf(ColliderId id) const { return int(std::find(ids.begin(), ids.end(), id) - ids.begin()); }
};

// Casts the same capsules through both worlds. Two hits count as the same if their distances
// agree, whichever collider each one names, because two surfaces can be met almost together.
TEST(CapsuleCast, AgreesWithBulletsConvexSweepOnRandomCasts) {
  RandomLevel level(400);
  constexpr int kCasts = 3000;
  constexpr float kNear = 0.05f;  // Bullet rounds box edges by up to 4 cm
  int tried = 0, same = 0, hits = 0;
  // Only accepted casts are counted. A rejected start leaves `tried` alone and is drawn again, so
  // exactly kCasts comparisons are made.
  while (tried < kCasts) {
    // Mostly upright capsules as characters carry, some tilted; moving across and down.
    const float radius = 0.2f + 0.3f * level.unit(level.random);
    const glm::vec3 centre(level.Across(25), 0.3f + 2.5f * level.unit(level.random), level.Across(25));
    // Every fourth accepted cast is tilted; the others stand upright.
    const glm::vec3 axis = (tried % 4 == 0 ? level.AnyRotation() : glm::quat(1, 0, 0, 0)) *
                           glm::vec3(0, 0.3f + 0.5f * level.unit(level.random), 0);
    const glm::vec3 a = centre - axis, b = centre + axis;
    // Starts that touch anything, or come within 5 cm of it, are thrown away, so the comparison is
    // about the first contact on the way and not about an overlap at the start.
    if (!level.world.OverlapCapsule(a, b, radius + kNear, {.mask = kAllLayers}).empty()) continue;
    // The y part lies between -1 and 0, so a cast goes level or down and never up.
    const glm::vec3 direction = glm::normalize(glm::vec3(level.Across(1), -level.unit(level.random),
                                                         level.Across(1)));
    const float distance = 0.5f + 4.0f * level.unit(level.random);
    ++tried;
    const auto mine = level.world.CapsuleCast(a, b, radius, direction, distance, {.mask = kAllLayers});
    const auto theirs = level.bullet.Sweep(a, b, radius, direction, distance);
    hits += mine.has_value();
    if (mine && theirs) {
      // The same first contact, or two colliders met within a few centimetres of each other.
      same += std::abs(mine->distance - theirs->second) <= kNear;
      EXPECT_NEAR(glm::length(mine->normal), 1.0f, 1e-3f);
      // A hit must face the motion, the rule that Sweep applies to Bullet's contacts.
      EXPECT_LT(glm::dot(mine->normal, direction), 0.0f);
    } else {
      // Two misses agree. A hit on one side only is a difference, and uses up part of the 3 %
      // allowed below.
      same += !mine && !theirs;
    }
  }
  EXPECT_GT(hits, kCasts / 4);
  // At least 2910 of the 3000 must agree. The check above makes sure that this isn't reached
  // through misses alone.
  EXPECT_GE(same, kCasts * 97 / 100);
}

// Places a standing capsule at random and compares the contacts found by both sides, until 1500
// deep ones have been checked. Placements that touch nothing add nothing to the count.
TEST(Penetrations, AgreeWithBulletsContactTestOnRandomPlacements) {
  RandomLevel level(400);
  int compared = 0, placements = 0;
  while (compared < 1500) {
    const float radius = 0.3f + 0.2f * level.unit(level.random);
    // The foot lies between y -0.3 and 2.7, so some capsules sink into the floor and others stand
    // among the shapes.
    const glm::vec3 foot(level.Across(25), -0.3f + 3.0f * level.unit(level.random), level.Across(25));
    // The end centres of a capsule 1.8 tall: with radius 0.4 they are 0.4 and 1.4 above the foot.
    const glm::vec3 a = foot + glm::vec3(0, radius, 0), b = foot + glm::vec3(0, 1.8f - radius, 0);
    // Our query starts from a collider in the world, so the capsule is added for the time of the
    // question. Its id never enters `ids`, which keeps the indices in step with Bullet.
    const ColliderId self =
        level.world.AddCollider({.shape = Shape::Capsule(radius, 1.8f), .pose = At(0.5f * (a + b))});
    ++placements;
    std::map<int, BulletReference::Contact> mine;
    for (const auto& p : level.world.Penetrations(self, {.mask = kAllLayers})) {
      mine[level.IndexOf(p.other)] = {p.normal, p.depth};
    }
    // Without this the next placement could find the capsules of earlier ones.
    level.world.RemoveCollider(self);
    const auto theirs = level.bullet.Penetrations(a, b, radius);
    // Every contact deeper than Bullet's rounding of box edges is found by both, as deep and
    // pushing the same way.
    for (const auto& [other, contact] : theirs) {
      if (contact.depth < 0.05f) continue;
      SCOPED_TRACE(testing::Message() << "placement " << placements << ", collider " << other);
      // Stops the test here, because mine[other] below would otherwise insert an empty contact and
      // compare that.
      ASSERT_TRUE(mine.count(other));
      EXPECT_NEAR(mine[other].depth, contact.depth, 0.05f);
      // A product above 0.9 lets the two unit normals differ by up to about 25 degrees.
      EXPECT_GT(glm::dot(mine[other].normal, contact.normal), 0.9f);
      ++compared;
    }
    // The other direction: a deep contact of ours that Bullet doesn't have at all is an error too.
    for (const auto& [other, contact] : mine) {
      if (contact.depth >= 0.05f) {
        EXPECT_TRUE(theirs.count(other)) << "collider " << other;
      }
    }
  }
}

// ---- The exact tests on their own ---------------------------------------------------------

TEST(ShapeOverlap, SegmentToBoxDistance) {
  // The box spans -1 to 1 on each axis. The segment from (3, 3, 0) to (0, 3, 3) is nearest at
  // (1.5, 3, 1.5), which is outside by 0.5, 2 and 0.5: 0.25 + 4 + 0.25 = 4.5 squared.
  const glm::vec3 half(1.0f);
  struct Case {
    glm::vec3 p0, p1;
    float distance;
  } cases[] = {
      {{3, 0, 0}, {3, 5, 0}, 2.0f},               // beside a face
      {{2, 2, -5}, {2, 2, 5}, std::sqrt(2.0f)},   // past an edge
      {{3, 3, 0}, {0, 3, 3}, std::sqrt(4.5f)},    // over a top edge, nearest mid-way
      {{-5, 0, 0}, {5, 0, 0}, 0.0f},              // through the middle
      {{4, 4, 4}, {5, 5, 5}, std::sqrt(27.0f)},   // nearest at an end
  };
  for (const Case& c : cases) {
    float along = 0.0f;
    // The function returns the square, so the expected distance is squared as well.
    EXPECT_NEAR(overlap::SegmentBoxDistanceSquared(c.p0, c.p1, half, along),
                c.distance * c.distance, 1e-4f);
  }
}

}  // namespace
}  // namespace sr::physics
