// Our physics side by side with bare Bullet on the same level (bench/physics/bench_level.h):
// the same 2,000 colliders in our world and in a btDiscreteDynamicsWorld built with Bullet's
// default settings, and the same rays, boxes, walk and moving capsules for both.
//
// Each benchmark is one pair. It runs batches of calls of ours and of Bullet's alternately
// (which goes first swaps every round, so that neither always meets a warm cache), takes the
// median time per call of each over the rounds and reports both and their ratio, ours over
// Bullet's: below 1 we are faster.

#include "physics/bench_level.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace sr::physics {
namespace {

btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// ---- Timing -------------------------------------------------------------------------------

constexpr int kRounds = 41;

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Interleaved rounds of `calls` calls each of `ours(i)` and `raw(i)`; medians per call.
void RunPair(benchmark::State& state, const char* what, int calls,
             const std::function<void(int)>& ours, const std::function<void(int)>& raw) {
  using Clock = std::chrono::steady_clock;
  auto batch = [calls](const std::function<void(int)>& f, int round) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) f(round * calls + i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
  };
  std::vector<double> oursNs, rawNs;
  for (auto _ : state) {
    batch(ours, 0);  // warm both up
    batch(raw, 0);
    for (int round = 1; round <= kRounds; ++round) {
      if (round % 2 == 0) {
        oursNs.push_back(batch(ours, round));
        rawNs.push_back(batch(raw, round));
      } else {
        rawNs.push_back(batch(raw, round));
        oursNs.push_back(batch(ours, round));
      }
    }
  }
  const double o = Median(oursNs), r = Median(rawNs);
  state.counters["ours_ns"] = o;
  state.counters["bullet_ns"] = r;
  state.counters["ratio"] = o / r;
  std::printf("%-44s ours %10.1f ns   Bullet %10.1f ns   ratio %.3f\n", what, o, r, o / r);
  std::fflush(stdout);
}

// ---- The two worlds -----------------------------------------------------------------------

// Bare Bullet as it comes: default configuration, dispatcher, broadphase and solver, every
// collider a static rigid body (a trigger without contact response).
struct RawWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawWorld(const bench::LevelData& level) {
    for (const ColliderDesc& desc : level.colliders) {
      Add(MakeShape(desc.shape), desc.pose.position, desc.pose.rotation, 0.0f,
          desc.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    }
  }
  ~RawWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const Shape& shape) {
    switch (shape.type) {
      case ShapeType::Box:
        return std::make_unique<btBoxShape>(Bt(shape.size * 0.5f));
      case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(shape.radius);
      case ShapeType::Capsule:
        return std::make_unique<btCapsuleShape>(shape.radius, shape.height - 2.0f * shape.radius);
      case ShapeType::Mesh:
        break;
    }
    return nullptr;
  }

  btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, glm::vec3 position, glm::quat rotation,
                   float mass, int flags = 0) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get());
    info.m_startWorldTransform = btTransform(Bt(rotation), Bt(position));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    world.addRigidBody(body.get());  // its flags decide its broadphase group
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return *bodies.back();
  }
};

struct OurWorld {
  PhysicsWorld world;
  explicit OurWorld(const bench::LevelData& level) {
    for (const ColliderDesc& desc : level.colliders) world.AddCollider(desc);
    world.Step(0.0f);
  }
};

const bench::LevelData& Level() {
  static const bench::LevelData level = bench::MakeLevel();
  return level;
}

// ---- The pairs ----------------------------------------------------------------------------

// A ray from an eye along its view, 250 m (across the level), every layer, triggers included.
void BM_CompareRaycast(benchmark::State& state) {
  const bench::LevelData& level = Level();
  OurWorld ours(level);
  RawWorld raw(level);
  constexpr float kReach = 250.0f;
  const QueryFilter all{.mask = kAllLayers};
  const std::size_t n = level.eyes.size();
  int agree = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto hit = ours.world.Raycast(level.eyes[i], level.directions[i], kReach, all);
    const btVector3 from = Bt(level.eyes[i]), to = Bt(level.eyes[i] + level.directions[i] * kReach);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    raw.world.rayTest(from, to, callback);
    agree += hit.has_value() == callback.hasHit() &&
             (!hit || std::abs(hit->distance - callback.m_closestHitFraction * kReach) < 1e-2f);
  }
  state.counters["same_hits"] = double(agree) / double(n);
  RunPair(
      state, "ray cast vs btCollisionWorld::rayTest", 512,
      [&](int i) {
        const std::size_t k = std::size_t(i) % n;
        benchmark::DoNotOptimize(ours.world.Raycast(level.eyes[k], level.directions[k], kReach, all));
      },
      [&](int i) {
        const std::size_t k = std::size_t(i) % n;
        const btVector3 from = Bt(level.eyes[k]);
        const btVector3 to = Bt(level.eyes[k] + level.directions[k] * kReach);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        raw.world.rayTest(from, to, callback);
        benchmark::DoNotOptimize(callback.m_closestHitFraction);
      });
}
BENCHMARK(BM_CompareRaycast)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every collider in a 10 m cube around an eye (the revive blast). Bullet's side is
// contactTest with a box, keeping each collider with a touching contact once.
struct TouchingObjects : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  std::vector<const btCollisionObject*> found;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (point.getDistance() > 0.0f) return 0.0f;
    found.push_back(a->getCollisionObject() == self ? b->getCollisionObject()
                                                    : a->getCollisionObject());
    return 0.0f;
  }
};

void BM_CompareOverlapBox(benchmark::State& state) {
  const bench::LevelData& level = Level();
  OurWorld ours(level);
  RawWorld raw(level);
  const QueryFilter all{.mask = kAllLayers};
  btBoxShape box(btVector3(5, 5, 5));
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  const std::size_t n = level.eyes.size();
  auto rawOverlap = [&](std::size_t k) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(level.eyes[k])));
    TouchingObjects callback;
    callback.self = &probe;
    raw.world.contactTest(&probe, callback);
    std::sort(callback.found.begin(), callback.found.end());
    return std::size_t(std::unique(callback.found.begin(), callback.found.end()) -
                       callback.found.begin());
  };
  std::size_t found = 0, same = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t mine = ours.world.OverlapBox(level.eyes[k], glm::vec3(5.0f), {1, 0, 0, 0}, all).size();
    found += mine;
    same += mine == rawOverlap(k);
  }
  state.counters["found_per_box"] = double(found) / double(n);
  state.counters["same_count"] = double(same) / double(n);
  RunPair(
      state, "overlap box 10 m vs contactTest", 128,
      [&](int i) {
        const std::size_t k = std::size_t(i) % n;
        benchmark::DoNotOptimize(
            ours.world.OverlapBox(level.eyes[k], glm::vec3(5.0f), {1, 0, 0, 0}, all));
      },
      [&](int i) { benchmark::DoNotOptimize(rawOverlap(std::size_t(i) % n)); });
}
BENCHMARK(BM_CompareOverlapBox)->Iterations(1)->Unit(benchmark::kMillisecond);

// A character walking a wide circle at 4 m/s from the middle of the level, 50 ticks a second:
// our motor's Update against Bullet's kinematic character controller (a ghost capsule of the
// same size and step height, its walk direction set each tick and its action run).
void BM_CompareMotorUpdate(benchmark::State& state) {
  const bench::LevelData& level = Level();
  OurWorld ours(level);
  RawWorld raw(level);
  constexpr float kTick = 0.02f;
  const CharacterMotorDesc desc{.position = {0, 0, 0}};
  CharacterMotor motor(ours.world, desc);

  btGhostPairCallback ghostPairs;
  raw.broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  btCapsuleShape capsule(desc.radius, desc.height - 2.0f * desc.radius);
  btPairCachingGhostObject ghost;
  ghost.setCollisionShape(&capsule);
  ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
  ghost.setWorldTransform(
      btTransform(btQuaternion::getIdentity(), btVector3(0, desc.height * 0.5f, 0)));
  raw.world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                               btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
  btKinematicCharacterController controller(&ghost, &capsule, desc.stepOffset, btVector3(0, 1, 0));
  controller.setMaxSlope(glm::radians(desc.slopeLimit));

  auto wish = [](int tick) {
    const float angle = 0.01f * float(tick);
    return glm::vec3(4 * std::cos(angle), 0, 4 * std::sin(angle));
  };
  int oursTick = 0, rawTick = 0;
  RunPair(
      state, "motor update vs btKinematicCharacterController", 256,
      [&](int) { motor.Update({.velocity = wish(oursTick++)}, kTick); },
      [&](int) {
        controller.setWalkDirection(Bt(wish(rawTick++) * kTick));
        controller.updateAction(&raw.world, kTick);
      });
  state.counters["ours_walked_m"] = glm::length(motor.Position());
  const btVector3 at = ghost.getWorldTransform().getOrigin();
  state.counters["bullet_walked_m"] = std::sqrt(at.x() * at.x() + at.z() * at.z());
  raw.world.removeCollisionObject(&ghost);
  raw.broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}
BENCHMARK(BM_CompareMotorUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);

// A fixed step of 0.02 s with 100 kinematic capsules (enemies, 1.8 m tall, on the floor)
// walking circles. Bullet's side moves its kinematic bodies' transforms and steps once with
// its default settings.
void BM_CompareStep100Kinematic(benchmark::State& state) {
  const bench::LevelData& level = Level();
  OurWorld ours(level);
  RawWorld raw(level);
  constexpr int kEnemies = 100;
  constexpr float kStep = 0.02f;
  const Shape enemy = Shape::Capsule(0.4f, 1.8f);
  std::vector<BodyId> ourEnemies;
  std::vector<btRigidBody*> rawEnemies;
  std::vector<glm::vec3> homes;
  for (int i = 0; i < kEnemies; ++i) {
    const glm::vec3 home = glm::vec3(level.eyes[std::size_t(i)].x, 0.9f, level.eyes[std::size_t(i)].z);
    homes.push_back(home);
    ColliderDesc desc{.shape = enemy, .pose = {.position = home}, .layer = layer::kEnemy};
    ourEnemies.push_back(ours.world.AddBody(ours.world.AddCollider(desc), {.isKinematic = true}));
    btRigidBody& body = raw.Add(RawWorld::MakeShape(enemy), home, {1, 0, 0, 0}, 0.0f,
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
    rawEnemies.push_back(&body);
  }
  auto where = [&](int i, int step) {
    const float angle = 0.05f * float(step) + float(i);
    return homes[std::size_t(i)] + 2.0f * glm::vec3(std::cos(angle), 0, std::sin(angle));
  };
  int oursSteps = 0, rawSteps = 0;
  RunPair(
      state, "step, 100 kinematic capsules vs Bullet defaults", 16,
      [&](int) {
        ++oursSteps;
        for (int i = 0; i < kEnemies; ++i) {
          ours.world.MoveKinematic(ourEnemies[std::size_t(i)], where(i, oursSteps), {1, 0, 0, 0});
        }
        ours.world.Step(kStep);
      },
      [&](int) {
        ++rawSteps;
        for (int i = 0; i < kEnemies; ++i) {
          rawEnemies[std::size_t(i)]->setWorldTransform(
              btTransform(btQuaternion::getIdentity(), Bt(where(i, rawSteps))));
        }
        raw.world.stepSimulation(kStep, 1, kStep);
      });
  state.counters["bullet_manifolds"] = raw.dispatcher.getNumManifolds();
}
BENCHMARK(BM_CompareStep100Kinematic)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr::physics
