/*
 * Keeps an object's components in step with whether it is active, and delivers named messages to
 * them. Adding a component or switching the active flag leads to RefreshActivity, which walks the
 * subtree and runs the Awake, OnEnable and OnDisable calls that have become due. Until live_ is
 * set, changes are only stored and that walk returns at once. Hooks and handlers may alter the
 * object mid-walk, so the loops go by index or over a snapshot of handles.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/structure_version.h"

#include <cassert>

namespace sr {

const ComponentType& TypeOf(const std::type_info& info) {
  const ComponentType* type = Registry::Get().FindComponent(std::type_index(info));
  assert(type && "component type used without SR_COMPONENT registration");
  return *type;
}

// The transform is placed directly, not through Attach, so it is the first component and gets no
// type_ here; SendMessage passes over components without one.
GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine) {
  name_ = std::move(name);
  auto transform = std::make_unique<Transform>();
  transform->owner_ = this;
  transform->engine_ = &engine;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Children go first, while this object (their parent) still exists.
  transform_->children_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivity();
}

void GameObject::set_layer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
}

Component* GameObject::AddComponent(const ComponentType& type, const std::function<void(Component&)>& init) {
  assert(type.create && "abstract component types cannot be added");
  return Attach(type.create(), &type, init);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const ComponentType* type,
                              const std::function<void(Component&)>& init) {
  Component* added = component.get();
  added->owner_ = this;
  added->engine_ = engine_;
  added->type_ = type;
  components_.push_back(std::move(component));
  StructureChanged();
  // Must precede the refresh, which may run Awake and OnEnable at once on a live object.
  if (init) init(*added);
  if (live_) RefreshActivity();
  return added;
}

void GameObject::RefreshActivity() {
  if (!live_) return;
  const bool active = activeInHierarchy() && !destroyQueued_;
  // Index-based: a hook may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyQueued_) continue;
    if (active && !c->awoken_) {
      // Set before the call, so that a refresh started from inside Awake does not run it again.
      // Awake does not depend on enabled_: a disabled component on an active object gets Awake but
      // not OnEnable.
      c->awoken_ = true;
      c->Awake();
    }
    // The hierarchy and the queue flag are read again because Awake may just have deactivated the
    // object or destroyed the component.
    const bool shouldLive = active && c->enabled_ && activeInHierarchy() && !c->destroyQueued_;
    if (shouldLive && !c->live_) {
      c->live_ = true;
      engine_->Enlist(*c);
      c->OnEnable();
    } else if (!shouldLive && c->live_) {
      c->live_ = false;
      engine_->Withdraw(*c);
      c->OnDisable();
    }
    // Routines stop when the object is inactive; disabling just the component does not stop them
    // here.
    if (!activeInHierarchy()) c->StopAllRoutines();
  }
  for (std::size_t i = 0; i < transform_->children_.size(); ++i) {
    transform_->children_[i]->RefreshActivity();
  }
}

void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (auto& child : transform_->children_) child->SetScene(scene);
}

bool GameObject::SendMessage(std::string_view message, const std::any& argument, SendMessageOptions options) {
  bool received = false;
  std::vector<const MessageHandler*> handlers;
  // A handler may add or remove components; walk a snapshot of handles.
  std::vector<Ref<Component>> targets;
  targets.reserve(components_.size());
  for (const auto& c : components_) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->type_ || c->destroyQueued_) continue;
    handlers.clear();
    c->type_->CollectHandlers(message, handlers);
    for (const MessageHandler* handler : handlers) {
      if (handler->argument == typeid(void)) {
        handler->call(*c, argument);
        received = true;
        break;
      }
      // An empty result means this handler cannot take the argument, so the next one is tried. At
      // most one handler runs per component.
      std::any converted = ConvertArgument(argument, handler->argument);
      if (converted.has_value()) {
        handler->call(*c, converted);
        received = true;
        break;
      }
    }
  }
  if (!received && options == SendMessageOptions::RequireReceiver) {
    log::Error("SendMessage {} has no receiver on {}", message, name_);
  }
  return received;
}

void GameObject::BroadcastMessage(std::string_view message, const std::any& argument) {
  // A handler may free this object, so the handle is checked before transform_ is touched again.
  Ref<GameObject> self(this);
  SendMessage(message, argument);
  if (!self) return;
  std::vector<Ref<GameObject>> children;
  for (const auto& child : transform_->children_) children.emplace_back(child.get());
  for (const auto& child : children) {
    if (child) child->BroadcastMessage(message, argument);
  }
}

}  // namespace sr
