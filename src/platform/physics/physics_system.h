#pragma once
// Owns an engine's physics world and runs it once per fixed step:
//   1. push what moved: transforms of colliders and kinematic bodies, layers, pending
//      MovePosition/MoveRotation calls, joints whose bodies are now there;
//   2. step the world by the fixed step;
//   3. write the poses of dynamic bodies back to their transforms (parents before children);
//   4. hand the trigger enters and exits of the step to the components of both objects (and
//      of each side's rigid body object when that is another object), each told of the other
//      collider. The pairs are copied out of the world first, so handlers may change anything.
//
//   engine.AddSystem<PhysicsSystem>();   // before the first collider wakes
//
// Game code queries the world through the `Physics` facade (physics.h).

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

#include <vector>

namespace sr {

class Collider;
class Joint;
class Rigidbody;

class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(const physics::WorldSettings& settings = {});
  ~PhysicsSystem() override;

  physics::PhysicsWorld& world() { return world_; }
  const physics::PhysicsWorld& world() const { return world_; }

  // The layer collision matrix: whether bodies on layers a and b collide and triggers pair.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // Whether queries hit trigger volumes when they do not say (QueryTriggers::UseGlobal).
  bool queriesHitTriggers = true;

  // Pushes moved transforms, layer changes and pending moves to the world now.
  void SyncTransforms();

  void FixedStep(Engine& engine, float seconds) override;

  // The system of `engine`, or null (with an error logged once per engine) when it has none.
  static PhysicsSystem* Of(const Engine& engine);

  // Colliders in the world (enabled, on active objects).
  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;

  // Lists whose members know their index, for removal in constant time.
  template <class T>
  static void Enlist(std::vector<T*>& list, T& item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
  }
  template <class T>
  static void Delist(std::vector<T*>& list, int& slot) {
    if (slot < 0) return;
    const auto index = static_cast<std::size_t>(slot);
    list[index] = list.back();
    list[index]->systemSlot_ = slot;
    list.pop_back();
    slot = -1;
  }

  void WriteBack();
  void DeliverTriggers();

  physics::PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Joint*> joints_;
  // Scratch for the writing back and the trigger hand-over, kept to spare allocations.
  std::vector<std::pair<int, Rigidbody*>> byDepth_;
  struct Contact;
  std::vector<Contact> contacts_;
};

}  // namespace sr
