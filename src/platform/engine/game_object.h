#pragma once
// A node of a scene: a name, a tag, a layer, an active flag, a transform and components.

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class ComponentType;
class Scene;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }
  Scene* scene() const { return scene_; }
  Transform& transform() const { return *transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  // True from a Destroy() call until the object is freed at the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

  // Adds a component; `init` runs before Awake, so designer-style fields can be set first.
  template <class T>
  T* AddComponent(const std::function<void(T&)>& init = {});
  Component* AddComponent(const ComponentType& type, const std::function<void(Component&)>& init = {});

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  // Searches this object, then its children depth first. Inactive objects are skipped unless
  // `includeInactive`.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Searches this object, then its parents.
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the handler registered for `message` on every component of this object whose type
  // accepts the argument, and answers whether one did. With RequireReceiver, finding none logs
  // an error.
  bool SendMessage(std::string_view message, const std::any& argument = {},
                   SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
  // The same for this object and every descendant.
  void BroadcastMessage(std::string_view message, const std::any& argument = {});

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class ObjectBuilder;
  friend class Template;
  friend void MakeLive(GameObject&);

  Component* Attach(std::unique_ptr<Component> component, const ComponentType* type,
                    const std::function<void(Component&)>& init);
  // Brings every component in this subtree in line with its effective activity.
  void RefreshActivity();
  void SetScene(Scene* scene);
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  Engine* engine_;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool live_ = false;  ///< False while a loader is still filling it in; no hooks run before.
  bool destroyQueued_ = false;
};

const ComponentType& TypeOf(const std::type_info& info);

template <class T>
T* GameObject::AddComponent(const std::function<void(T&)>& init) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>();
  return static_cast<T*>(Attach(std::move(component), &TypeOf(typeid(T)),
                                init ? [&init](Component& c) { init(static_cast<T&>(c)); }
                                     : std::function<void(Component&)>{}));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroyQueued_) return match;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroyQueued_) found.push_back(match);
  }
  return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroyQueued_) {
      out.push_back(match);
      if (firstOnly) return;
    }
  }
  for (const auto& child : transform_->children_) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, true);
  return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, false);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* match = t->gameObject().GetComponent<T>()) return match;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace sr
