#pragma once
// Position, rotation and scale of a game object relative to its parent. A transform owns the
// game objects of its children. World values are derived from the parent chain when first
// read after a change and kept until the next one: a change to a transform's local values (or
// its parent) marks its whole subtree, so a still object reads its pose without walking up.
// Conventions: left-handed, +y up, +z forward, +x right; angles in degrees.

#include "platform/engine/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sr {

enum class Space { Self, World };

class Transform final : public Component {
 public:
  Transform();
  ~Transform() override;

  // World space.
  glm::vec3 position() const;
  void set_position(const glm::vec3& position);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& rotation);
  glm::vec3 eulerAngles() const;  ///< Degrees, each in [0, 360).
  void set_eulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  // Relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  void set_localPosition(const glm::vec3& position) {
    localPosition_ = position;
    MarkChanged();
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void set_localRotation(const glm::quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkChanged();
  }
  glm::vec3 localEulerAngles() const;
  void set_localEulerAngles(const glm::vec3& degrees);
  const glm::vec3& localScale() const { return localScale_; }
  void set_localScale(const glm::vec3& scale) {
    localScale_ = scale;
    MarkChanged();
  }

  // Counts changes of the world pose: it differs from a value read earlier once this
  // transform's local values or those of a parent changed since (or it moved to another
  // parent). Watchers such as the physics system compare it to skip what stood still.
  std::uint32_t poseVersion() const {
    UpdateWorld();  // a change after this read finds the cache current and counts
    return poseVersion_;
  }

  glm::vec3 forward() const;  ///< World +z of this transform.
  glm::vec3 right() const;    ///< World +x.
  glm::vec3 up() const;       ///< World +y.

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;  ///< Rotation only.
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  void Translate(const glm::vec3& offset, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // Moves this object under `parent` (nullptr: a root of its scene). With `worldPositionStays`
  // the world pose is kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& ancestor) const;
  // A descendant by a path of names separated by '/', or nullptr.
  Transform* Find(std::string_view path) const;

 private:
  friend class Engine;
  friend class GameObject;
  friend class Scene;
  friend class ObjectBuilder;
  friend class Template;
  friend void MakeLive(GameObject&);

  // The local values changed: this transform and its descendants derive their world values
  // again when next read. A transform whose cache is already stale has a stale subtree too,
  // so the walk stops there.
  void MarkChanged();
  void UpdateWorld() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  // World values as of the last read; valid while `worldStale_` is false.
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable bool worldStale_ = true;
  std::uint32_t poseVersion_ = 1;
};

}  // namespace sr
