#include "platform/engine/engine.h"

#include "platform/engine/application.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/structure_version.h"
#include "platform/engine/template.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace sr {

std::size_t engine_detail::NewSystemKey() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

namespace {
Engine* current_engine = nullptr;
// Components a pass asks the memory for ahead of the one it calls.
constexpr std::size_t kPassPrefetch = 8;

const EngineOptions& Checked(const EngineOptions& options) {
  const std::vector<std::string> problems = StartupProblems();
  if (!problems.empty()) {
    std::string message = "cannot start:";
    for (const std::string& problem : problems) message += "\n  " + problem;
    throw StartupError(message);
  }
  return options;
}

}  // namespace

std::vector<std::string> StartupProblems() {
  std::vector<std::string> problems = Registry::Get().Problems();
  for (std::string& problem : LayerTable::Global().Problems()) problems.push_back(std::move(problem));
  return problems;
}

Engine::Engine(EngineOptions options)
    : options_(Checked(options)),
      activeScene_(std::make_unique<Scene>("", -1)),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  previous_ = current_engine;
  current_engine = this;
  Random::Global().Seed(options_.seed);
  // No folder given: the default, not whatever an engine before this one used.
  Application::Global().SetDataFolder(options_.persistentDir.value_or(std::filesystem::path()));
  Application::Global().SetHeadless(options_.headless);
  resources_ = std::make_unique<Resources>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  SetRoutineClock(&time_);
}

Engine::~Engine() {
  // Tear down like a final scene unload: every object gets OnDisable and OnDestroy.
  for (auto& system : systems_) system->SceneUnloading(*this, *activeScene_);
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    std::vector<Ref<GameObject>> roots;
    for (auto& root : scene->roots_) roots.emplace_back(root.get());
    for (auto& root : roots) {
      if (root) DestroyNow(*root);
    }
  }
  scenes_.reset();
  resources_.reset();
  systems_.clear();
  services_.clear();
  SetRoutineClock(previous_ ? &previous_->time_ : nullptr);
  current_engine = previous_;
}

Engine& Engine::Current() {
  assert(current_engine && "no engine exists");
  return *current_engine;
}

bool Engine::HasCurrent() { return current_engine != nullptr; }

Application& Engine::application() { return Application::Global(); }

void Engine::RunFrames(int count, float realSeconds) {
  for (int i = 0; i < count; ++i) Frame(realSeconds);
}

void Engine::Frame(float realSeconds) {
  SetRoutineClock(&time_);

  // Clocks: real time as measured, game time capped and scaled.
  time_.BeginFrame(realSeconds);

  // Input.
  for (auto& system : systems_) system->BeginFrame(*this);

  // Fixed steps: as many as the frame's game time holds; physics steps after FixedUpdate and
  // delivers the trigger contacts it found.
  while (time_.BeginFixedStep()) {
    RunPass<Pass::FixedUpdate>();
    for (auto& system : systems_) system->FixedStep(*this, time_.fixedDeltaTime);
    time_.EndFixedStep();
  }
  time_.EndFixedSteps();

  // Update, then routines and invokes whose wait is over.
  RunPass<Pass::Update>();
  StepRoutines();
  RunInvokes();

  // Animation (clip events fire here), then navigation agents.
  for (auto& system : systems_) system->Animate(*this, time_.deltaTime);
  for (auto& system : systems_) system->Navigate(*this, time_.deltaTime);

  RunPass<Pass::LateUpdate>();

  // Overlay paint and UI, then the picture.
  RunPass<Pass::OnGUI>();
  for (auto& system : systems_) system->Paint(*this);
  for (auto& system : systems_) system->Render(*this);

  // Objects destroyed during the frame are freed now, so no pass above saw a freed one.
  FlushDestroyQueue();
  CompactPasses();
  for (auto& system : systems_) system->EndFrame(*this);

  // A scene load asked for during the frame happens last.
  scenes_->ProcessPending();
}

void Engine::RunStarts() {
  // Start may enable further components; those start in the same sweep.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    startQueue_[i] = nullptr;
    c->startSlot_ = -1;
    if (c->started_ || !c->live_ || c->destroyQueued_ || c->owner_->destroyQueued_) continue;
    c->started_ = true;
    // Listed before its Start runs, so that a Start that disables it takes it out again.
    ListInPasses(*c);
    c->Start();
  }
  startQueue_.clear();
  startHoles_ = 0;
}

template <Pass P>
void Engine::RunPass() {
  // FixedUpdate and Update start what was enabled since the last pass; LateUpdate and OnGUI
  // never visit a component before its Start, as it is listed only once started.
  if constexpr (P == Pass::FixedUpdate || P == Pass::Update) RunStarts();
  // Components listed during the pass are appended past `count` and run from the next pass;
  // those that leave it are nulled in place.
  const std::vector<Component*>& list = passes_[static_cast<std::size_t>(P)];
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (i + kPassPrefetch < count) {
      // The component's start and its class's first fields, which lie past Component's own.
      if (const Component* ahead = list[i + kPassPrefetch]) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + sizeof(Component));
      }
    }
    if (!c) continue;
    if constexpr (P == Pass::FixedUpdate) c->FixedUpdate();
    if constexpr (P == Pass::Update) c->Update();
    if constexpr (P == Pass::LateUpdate) c->LateUpdate();
    if constexpr (P == Pass::OnGUI) c->OnGUI();
  }
}

void Engine::Enlist(Component& component) {
  if (!component.ticks_) return;
  if (component.started_) {
    ListInPasses(component);
  } else if (component.startSlot_ < 0) {
    component.startSlot_ = static_cast<int>(startQueue_.size());
    startQueue_.push_back(&component);
  }
}

void Engine::Withdraw(Component& component) {
  UnlistFromPasses(component);
  if (component.startSlot_ >= 0) {
    startQueue_[static_cast<std::size_t>(component.startSlot_)] = nullptr;
    component.startSlot_ = -1;
    ++startHoles_;
  }
}

void Engine::ListInPasses(Component& component) {
  const PassMask mask = component.type_ ? component.type_->passes : kAllPasses;
  for (std::size_t p = 0; p < passes_.size(); ++p) {
    if (!(mask & (1u << p)) || component.passSlots_[p] >= 0) continue;
    component.passSlots_[p] = static_cast<int>(passes_[p].size());
    passes_[p].push_back(&component);
  }
}

void Engine::UnlistFromPasses(Component& component) {
  for (std::size_t p = 0; p < passes_.size(); ++p) {
    int& slot = component.passSlots_[p];
    if (slot < 0) continue;
    passes_[p][static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++passHoles_[p];
  }
}

void Engine::CompactPasses() {
  for (std::size_t p = 0; p < passes_.size(); ++p) {
    if (passHoles_[p] == 0) continue;
    std::vector<Component*>& list = passes_[p];
    std::size_t out = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->passSlots_[p] = static_cast<int>(out);
      list[out++] = c;
    }
    list.resize(out);
    passHoles_[p] = 0;
  }
  // Scene loads without a frame between them leave withdrawn entries behind; keep the queue
  // as long as what it still holds.
  if (startHoles_ > 0) {
    std::size_t out = 0;
    for (Component* c : startQueue_) {
      if (!c) continue;
      c->startSlot_ = static_cast<int>(out);
      startQueue_[out++] = c;
    }
    startQueue_.resize(out);
    startHoles_ = 0;
  }
}

void Engine::ListRoutineOwner(Component& component) {
  if (component.routinesListed_) return;
  component.routinesListed_ = true;
  routineOwners_.emplace_back(&component);
}

void Engine::StepRoutines() {
  // Owners listed during this sweep already ran their new routine to its first wait.
  const std::size_t count = routineOwners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = routineOwners_[i].get();
    if (!c) continue;
    c->steppingRoutines_ = true;
    // Routines started while stepping are appended; step only those present at the start.
    auto& routines = *c->routines_;
    std::size_t remaining = routines.size();
    for (auto it = routines.begin(); remaining > 0 && it != routines.end(); ++it, --remaining) {
      if (it->stopped || !it->routine.valid()) continue;
      if (!it->routine.Step(time_)) it->stopped = true;
    }
    c->steppingRoutines_ = false;
    // Now that none is running, free those that ended or were stopped.
    std::erase_if(routines, [](const Component::NamedRoutine& n) { return n.stopped || !n.routine.valid(); });
  }
  std::erase_if(routineOwners_, [](const Ref<Component>& ref) {
    Component* c = ref.get();
    const bool idle = c && c->routines_->empty();
    if (idle) c->routinesListed_ = false;
    return !c || idle;
  });
}

void Engine::RunInvokes() {
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copy: a call may schedule more invokes and grow the list.
    ScheduledInvoke invoke = invokes_[i];
    Component* c = invoke.target.get();
    if (!c || time_.timeAsDouble < invoke.at) continue;
    if (invoke.repeatRate >= 0) {
      invokes_[i].at = invoke.at + std::max(invoke.repeatRate, 1e-4f);
    } else {
      invokes_[i].target.reset();
    }
    if (!c->destroyQueued_ && !c->owner_->destroyQueued_) invoke.operation->call(*c, {});
  }
  std::erase_if(invokes_, [](const ScheduledInvoke& invoke) { return !invoke.target; });
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& created = *object;
  if (parent) {
    object->transform().parent_ = parent;
    StructureChanged();
    object->transform().MarkChanged();
    object->SetScene(parent->gameObject().scene());
    parent->children_.push_back(std::move(object));
  } else {
    activeScene_->AddRoot(std::move(object));
  }
  created.live_ = true;
  created.RefreshActivity();
  return created;
}

GameObject* Engine::Instantiate(const Template& source, Transform* parent) {
  return source.Instantiate(*this, nullptr, nullptr, parent);
}

GameObject* Engine::Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  return source.Instantiate(*this, &position, &rotation, parent);
}

void Engine::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<Object>(object), false, time_.timeAsDouble + delay});
    return;
  }
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  // Its components sit out the rest of the frame's passes; OnDisable comes with the flush.
  for (auto& c : object->components_) UnlistFromPasses(*c);
  destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component, float delay) {
  if (!component) return;
  assert(dynamic_cast<Transform*>(component) == nullptr && "destroy the object, not its transform");
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<Object>(component), true, time_.timeAsDouble + delay});
    return;
  }
  if (component->destroyQueued_) return;
  component->destroyQueued_ = true;
  StructureChanged();
  UnlistFromPasses(*component);
  componentDestroyQueue_.emplace_back(component);
}

void Engine::FlushDestroyQueue() {
  for (auto& delayed : delayedDestroys_) {
    if (!delayed.target || time_.timeAsDouble < delayed.at) continue;
    Object* target = delayed.target.get();
    delayed.target.reset();
    if (delayed.isComponent) {
      Destroy(static_cast<Component*>(target));
    } else {
      Destroy(static_cast<GameObject*>(target));
    }
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });

  // OnDestroy handlers may destroy more; keep going until the queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components) {
      if (ref) DestroyComponentNow(*ref);
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objects) {
      if (ref) DestroyNow(*ref);
    }
  }
}

void Engine::NotifyDisable(GameObject& object, bool destroying) {
  for (auto& c : object.components_) {
    if (c->live_) {
      c->live_ = false;
      Withdraw(*c);
      c->OnDisable();
    }
    c->StopAllRoutines();
  }
  for (auto& child : object.transform_->children_) NotifyDisable(*child, destroying);
  if (!destroying) return;
  for (auto& c : object.components_) {
    if (c->awoken_) c->OnDestroy();
  }
}

void Engine::DestroyComponentNow(Component& component) {
  GameObject& owner = *component.owner_;
  if (component.live_) {
    component.live_ = false;
    Withdraw(component);
    component.OnDisable();
  }
  if (component.awoken_) component.OnDestroy();
  std::erase_if(owner.components_, [&](const auto& c) { return c.get() == &component; });
  StructureChanged();
}

void Engine::DestroyNow(GameObject& object) {
  object.destroyQueued_ = true;
  StructureChanged();
  NotifyDisable(object, true);
  // Take it out of its owner; the unique_ptr frees the subtree and empties its handles.
  if (Transform* parent = object.transform().parent()) {
    std::erase_if(parent->children_, [&](const auto& c) { return c.get() == &object; });
  } else if (object.scene()) {
    object.scene()->TakeRoot(object);
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root().gameObject();
  if (root.scene() == persistentScene_.get()) return;
  if (auto owned = activeScene_->TakeRoot(root)) persistentScene_->AddRoot(std::move(owned));
}

bool Engine::IsPersistent(const GameObject& object) const { return object.scene() == persistentScene_.get(); }

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& object) {
    visit(object);
    for (auto& child : object.transform().children_) walk(*child);
  };
  for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    for (auto& root : scene->roots_) walk(*root);
  }
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && !o.destroyQueued_ && o.CompareTag(tag) && o.activeInHierarchy()) found = &o;
  });
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  ForEachObject([&](GameObject& o) {
    if (!o.destroyQueued_ && o.CompareTag(tag) && o.activeInHierarchy()) found.push_back(&o);
  });
  return found;
}

GameObject* Engine::Find(std::string_view path) const {
  if (path.find('/') != std::string_view::npos) {
    for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
      if (GameObject* o = scene->FindPath(path); o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && o.name() == path && o.activeInHierarchy()) found = &o;
  });
  return found;
}

void Engine::SwitchScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<GameObject>> roots) {
  for (auto& system : systems_) system->SceneUnloading(*this, *activeScene_);
  // Snapshot: an OnDestroy may touch the list.
  std::vector<Ref<GameObject>> old;
  for (auto& root : activeScene_->roots_) old.emplace_back(root.get());
  for (auto& ref : old) {
    if (ref) DestroyNow(*ref);
  }
  FlushDestroyQueue();
  CompactPasses();
  activeScene_ = std::move(scene);
  std::vector<GameObject*> added;
  for (auto& root : roots) {
    added.push_back(root.get());
    activeScene_->AddRoot(std::move(root));
  }
  // Awake and OnEnable in scene order; an Awake may destroy its own object (a second copy of
  // a single-instance object), which is then freed with this frame.
  for (GameObject* root : added) MakeLive(*root);
  for (auto& system : systems_) system->SceneLoaded(*this, *activeScene_);
}

void Engine::NotifyFocus(bool focused) {
  std::vector<Ref<Component>> targets;
  ForEachObject([&](GameObject& o) {
    for (auto& c : o.components_) {
      if (c->live_) targets.emplace_back(c.get());
    }
  });
  for (auto& ref : targets) {
    if (ref) ref->OnApplicationFocus(focused);
  }
}

void Engine::NotifyQuit() {
  std::vector<Ref<Component>> targets;
  ForEachObject([&](GameObject& o) {
    for (auto& c : o.components_) {
      if (c->live_) targets.emplace_back(c.get());
    }
  });
  for (auto& ref : targets) {
    if (ref) ref->OnApplicationQuit();
  }
}

}  // namespace sr
