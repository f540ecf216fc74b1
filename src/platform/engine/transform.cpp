/*
 * Keeps an object's pose in local values and derives the world pose from the parent chain on
 * demand. Setters in world space convert to local values through the parent, store them and mark
 * the subtree stale; getters bring the cache up to date first. The rotating and moving helpers are
 * built on those setters, so they need no cache handling of their own. Reparenting also hands over
 * ownership of the game object, between the child list of a parent and the root list of a scene.
 */
#include "platform/engine/transform.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/structure_version.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>

namespace sr {

Transform::Transform() { ticks_ = false; }
Transform::~Transform() = default;

void Transform::MarkChanged() {
  if (worldStale_) return;
  worldStale_ = true;
  // Counts once per stale period, not once per setter call: three changes with no read between
  // them add 1. The value tells only whether the pose changed, not how often.
  ++poseVersion_;
  for (const auto& child : children_) child->transform().MarkChanged();
}

void Transform::UpdateWorld() const {
  if (!worldStale_) return;
  // Every matrix here is affine: the local one is the rotation's columns scaled, with the
  // position beside them, and the parent's carries (0, 0, 0, 1) below. Multiplying only their
  // 3×3 parts and translations gives the very numbers the full 4×4 products gave (the dropped
  // terms are exact zeros and ones, and the sums keep glm's order) for a third of the work; a
  // frame full of moving enemy parts derives about a thousand of these.
  const glm::mat3 turn = glm::mat3_cast(localRotation_);
  const glm::mat3 local(turn[0] * localScale_.x, turn[1] * localScale_.y, turn[2] * localScale_.z);
  glm::mat3 linear;
  glm::vec3 translation;
  if (parent_) {
    // Bringing the parent up to date first also keeps the rule that a current transform has only
    // current ancestors. MarkChanged relies on it when it stops at a stale transform.
    parent_->UpdateWorld();
    const glm::mat4& above = parent_->worldMatrix_;
    linear = glm::mat3(above) * local;
    const glm::vec3 x = glm::vec3(above[0]) * localPosition_.x;
    const glm::vec3 y = glm::vec3(above[1]) * localPosition_.y;
    const glm::vec3 z = glm::vec3(above[2]) * localPosition_.z;
    const glm::vec3 w = glm::vec3(above[3]);
    translation = x + y + z + w;        // as the matrix product sums
    // Float addition depends on grouping, so this can differ in the last bits from the translation
    // stored in the matrix.
    worldPosition_ = (x + y) + (z + w); // as the matrix-vector product sums
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    // Scales multiply axis by axis and ignore rotation. Under a parent scaled (2, 1, 1), a child
    // of scale 1 turned 90 degrees about y still reports (2, 1, 1), although the matrix stretches
    // the child's own z axis.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    linear = local;
    translation = localPosition_;
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldMatrix_ = glm::mat4(glm::vec4(linear[0], 0.0f), glm::vec4(linear[1], 0.0f),
                           glm::vec4(linear[2], 0.0f), glm::vec4(translation, 1.0f));
  worldStale_ = false;
}

glm::mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return worldMatrix_;
}

// Inverted afresh on each call, not cached; code that converts many points should keep the matrix.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

void Transform::set_position(const glm::vec3& position) {
  // The parent's matrix must be invertible, so no scale in the chain above may be 0 on an axis.
  localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(position, 1.0f)) : position;
  MarkChanged();
}

glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::set_rotation(const glm::quat& rotation) {
  // World rotation is parent times local, so the local one is the parent's inverse times the world
  // one. Normalizing keeps rounding errors from building up over repeated turns.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
  MarkChanged();
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  set_position(position);
  set_rotation(rotation);
}

glm::vec3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
void Transform::set_eulerAngles(const glm::vec3& degrees) { set_rotation(math::QuatFromEuler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::set_localEulerAngles(const glm::vec3& degrees) {
  localRotation_ = math::QuatFromEuler(degrees);
  MarkChanged();
}

glm::vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

// The axes come from the rotation alone, so scale does not change their length.
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Translate(const glm::vec3& offset, Space space) {
  // A Self offset is turned by the rotation but not scaled: 1 along z moves one world unit even
  // when the object is scaled by 3.
  set_position(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat delta = math::QuatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world branch multiplies on
    // the left to turn about the world's.
    set_localRotation(localRotation_ * delta);
  } else {
    set_rotation(delta * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  const glm::quat delta = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    set_localRotation(localRotation_ * delta);
  } else {
    set_rotation(delta * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat delta = math::AngleAxis(degrees, axis);
  // Turns the arm from the point to the object, then the object itself. With the point at (1, 0,
  // 0), the object at (3, 0, 0) and 180 degrees about y, the arm (2, 0, 0) becomes (-2, 0, 0) and
  // the object lands at (-1, 0, 0).
  set_position(point + delta * (position() - point));
  set_rotation(delta * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 direction = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(direction, direction) < 1e-12f) return;
  set_rotation(math::LookRotation(direction, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also answers true for the transform itself, so this covers parenting to itself. A
  // cycle would make the walks up the parent chain endless.
  assert(!(parent && parent->IsChildOf(*this)) && "a transform cannot become its own descendant");
  // The world pose has to be read while the old parent is still linked; after the switch it would
  // be derived from the new one.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();

  GameObject& self = gameObject();
  std::unique_ptr<GameObject> owned;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &self; });
    // Between leaving the old owner and joining the new one, this local pointer alone keeps the
    // object alive. The move leaves an empty slot in the list, which the erase then removes.
    owned = std::move(*it);
    siblings.erase(it);
  } else if (self.scene()) {
    owned = self.scene()->TakeRoot(self);
  }
  assert(owned && "object is not owned by a scene or a parent");
  parent_ = parent;
  StructureChanged();
  MarkChanged();
  if (parent) {
    Scene* scene = parent->gameObject().scene();
    parent->children_.push_back(std::move(owned));
    self.SetScene(scene);
  } else {
    // An object that becomes a root stays in its own scene; the active scene serves only when it
    // has none.
    Scene* scene = self.scene() ? self.scene() : &self.engine().activeScene();
    scene->AddRoot(std::move(owned));
  }
  if (worldPositionStays) {
    // The setters now convert through the new parent, which is why they run after the relinking.
    set_position(worldPosition);
    set_rotation(worldRotation);
    const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // Undoes the axis-by-axis product of UpdateWorld: a world scale of 2 under a parent scale of 4
    // becomes a local scale of 0.5.
    localScale_ = worldScale / glm::max(parentScale, glm::vec3(1e-6f));
    MarkChanged();
  }
  self.RefreshActivity();
}

Transform& Transform::GetChild(int index) const {
  assert(index >= 0 && index < childCount());
  return children_[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
  // A root answers 0 wherever it stands among the scene's roots.
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (&siblings[i]->transform() == this) return static_cast<int>(i);
  }
  return 0;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so each transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Takes one name per round and descends one level. An empty path answers this transform itself,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const auto& child : current->children_) {
      // The first child of that name wins and the search never backs up: with two children "arm",
      // "arm/hand" is not found if only the second has a "hand".
      if (child->name() == part) {
        next = &child->transform();
        break;
      }
    }
    current = next;
  }
  return const_cast<Transform*>(current);
}

}  // namespace sr
