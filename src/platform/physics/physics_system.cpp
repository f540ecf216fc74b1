#include "platform/physics/physics_system.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <span>

namespace sr {
namespace {

physics::Pose PoseOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

bool SamePose(const physics::Pose& a, const physics::Pose& b) {
  return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Every component of `object` hears of the contact, disabled ones too (so that a contact can
// switch a behaviour on); an inactive object hears nothing.
void Tell(GameObject& object, Collider& other, bool enter) {
  if (!object.activeInHierarchy() || object.destroyQueued()) return;
  std::vector<Ref<Component>> listeners;
  for (Component* c : object.GetComponents<Component>()) listeners.emplace_back(c);
  Ref<Collider> otherRef(&other);
  for (const Ref<Component>& ref : listeners) {
    Component* c = ref.get();
    if (!c || !otherRef || !object.activeInHierarchy()) continue;
    if (enter) {
      c->OnTriggerEnter(other);
    } else {
      c->OnTriggerExit(other);
    }
  }
}

// `self`'s object, and its rigid body's object when that is another one.
void Notify(Collider& self, Collider& other, bool enter) {
  Ref<Collider> selfRef(&self);
  GameObject& object = self.gameObject();
  Rigidbody* body = self.attachedRigidbody();
  Ref<GameObject> bodyObject(body && &body->gameObject() != &object ? &body->gameObject() : nullptr);
  Tell(object, other, enter);
  if (bodyObject && selfRef) Tell(*bodyObject, other, enter);
}

}  // namespace

struct PhysicsSystem::Contact {
  Ref<Collider> trigger;
  Ref<Collider> other;
  bool enter = false;
};

PhysicsSystem::PhysicsSystem(const physics::WorldSettings& settings) : world_(settings) {}

PhysicsSystem::~PhysicsSystem() {
  // Components normally go before their engine's systems; any left let go of this one.
  for (Collider* c : colliders_) c->systemSlot_ = -1;
  for (Rigidbody* b : bodies_) b->systemSlot_ = -1;
  for (Joint* j : joints_) j->systemSlot_ = -1;
}

PhysicsSystem* PhysicsSystem::Of(const Engine& engine) {
  PhysicsSystem* system = engine.GetSystem<PhysicsSystem>();
  if (!system) {
    static const Engine* warned = nullptr;
    if (warned != &engine) {
      warned = &engine;
      log::Error("this engine has no PhysicsSystem: colliders and bodies stay out of any world");
    }
  }
  return system;
}

void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= physics::kLayerCount || b < 0 || b >= physics::kLayerCount) {
    log::Error("SetLayerCollision: layers must be 0..31 (got {} and {})", a, b);
    return;
  }
  world_.SetLayerCollision(a, b, collide);
}

bool PhysicsSystem::LayersCollide(int a, int b) const {
  if (a < 0 || a >= physics::kLayerCount || b < 0 || b >= physics::kLayerCount) return false;
  return world_.LayersCollide(a, b);
}

void PhysicsSystem::SyncTransforms() {
  for (Collider* c : colliders_) {
    // A transform that stood still since the last look keeps its pose; only moved ones are
    // read and compared.
    const Transform& t = c->transform();
    if (const std::uint32_t version = t.poseVersion(); version != c->syncedVersion_) {
      c->syncedVersion_ = version;
      const physics::Pose pose = PoseOf(t);
      if (!SamePose(pose, c->syncedPose_)) {
        c->syncedPose_ = pose;
        c->PushPose(world_, pose, false);
      }
    }
    if (const int layer = c->layer(); layer != c->syncedLayer_) {
      c->syncedLayer_ = layer;
      world_.SetLayer(c->id_, layer);
    }
  }
  for (Rigidbody* b : bodies_) {
    if (!b->movePosition_ && !b->moveRotation_) continue;
    if (!b->hasBody()) continue;
    physics::Pose pose = world_.GetPose(b->collider_->id_);
    if (b->movePosition_) pose.position = *b->movePosition_;
    if (b->moveRotation_) pose.rotation = *b->moveRotation_;
    if (b->isKinematic_) {
      world_.MoveKinematic(b->body_, pose.position, pose.rotation);
    } else {
      world_.SetPose(b->collider_->id_, pose);
    }
  }
  // After the poses: a new joint rests where its bodies stand now.
  for (Joint* j : joints_) j->Refresh();
}

void PhysicsSystem::FixedStep(Engine&, float seconds) {
  SyncTransforms();
  world_.Step(seconds);
  WriteBack();
  DeliverTriggers();
}

void PhysicsSystem::WriteBack() {
  byDepth_.clear();
  for (Rigidbody* b : bodies_) {
    const bool moved = b->movePosition_ || b->moveRotation_;
    if ((b->isKinematic_ && !moved) || !b->hasBody() || !b->collider_->inWorld()) continue;
    if (!moved && world_.IsSleeping(b->body_)) continue;  // it has not moved since it fell asleep
    byDepth_.emplace_back(Depth(b->transform()), b);
  }
  // Parents first: placing a parent carries its children along, so they are placed after it.
  std::stable_sort(byDepth_.begin(), byDepth_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, b] : byDepth_) {
    const physics::Pose pose = world_.GetPose(b->collider_->id_);
    Transform& t = b->transform();
    t.SetPositionAndRotation(pose.position, pose.rotation);
    // What the transform reads back, so that the next push sees no move by game code.
    b->collider_->syncedPose_ = PoseOf(t);
    b->movePosition_.reset();
    b->moveRotation_.reset();
  }
}

void PhysicsSystem::DeliverTriggers() {
  contacts_.clear();
  auto copy = [this](std::span<const physics::TriggerPair> pairs, bool enter) {
    for (const physics::TriggerPair& pair : pairs) {
      if (!pair.triggerUser || !pair.otherUser) continue;  // a side that no longer exists
      contacts_.push_back({Ref<Collider>(static_cast<Collider*>(pair.triggerUser)),
                           Ref<Collider>(static_cast<Collider*>(pair.otherUser)), enter});
    }
  };
  copy(world_.TriggerExits(), false);
  copy(world_.TriggerEnters(), true);
  // Handlers run with the world at rest and may change anything; nothing they do touches
  // this list.
  for (const Contact& contact : contacts_) {
    if (Collider* a = contact.trigger.get(); a && contact.other) Notify(*a, *contact.other, contact.enter);
    if (Collider* b = contact.other.get(); b && contact.trigger) Notify(*b, *contact.trigger, contact.enter);
  }
}

}  // namespace sr
