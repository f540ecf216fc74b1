#pragma once
// The engine: the active scene and the objects that survive scene loads, the frame, the clocks,
// the destroy queue, routines and invokes, and the services (physics, navigation, audio, ...)
// that plug in as systems.

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sr {

class Application;
class Resources;
class SceneManager;
class Template;

namespace engine_detail {
// A small number per system type, handed out on first use. The engine files its systems by it,
// so a lookup (every scene query makes one) is an index into a table rather than a hash of the
// type's name.
std::size_t NewSystemKey();
template <class T>
std::size_t SystemKey() {
  static const std::size_t key = NewSystemKey();
  return key;
}
}  // namespace engine_detail

// A service the frame calls at fixed points. Every hook is optional.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame(Engine&) {}             ///< Before anything else: input.
  virtual void FixedStep(Engine&, float) {}       ///< After FixedUpdate: physics, then triggers.
  virtual void Animate(Engine&, float) {}         ///< After routines: animation and its events.
  virtual void Navigate(Engine&, float) {}        ///< After animation: navigation agents.
  virtual void Paint(Engine&) {}                  ///< After OnGUI: UI and overlay.
  virtual void Render(Engine&) {}                 ///< Draw the frame.
  virtual void EndFrame(Engine&) {}               ///< After the destroy queue is flushed.
  // A background load has built a scene's objects (not yet awake): the scene becomes active
  // once every system answers true, so a system can do long work for it on another thread
  // meanwhile. Asked once a frame until then; loads at once skip it.
  virtual bool ScenePrepared(Engine&, std::span<const std::unique_ptr<GameObject>>) { return true; }
  virtual void SceneLoaded(Engine&, Scene&) {}    ///< A scene's objects exist and are awake.
  virtual void SceneUnloading(Engine&, Scene&) {} ///< Before a scene's objects are destroyed.
};

// What keeps a program from starting: conflicting registrations of component, record or asset
// types, or of layer names (programming errors, found before any data is read). One line each.
std::vector<std::string> StartupProblems();

// Thrown by the Engine's constructor while StartupProblems() has anything to say; the message
// holds every line.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EngineOptions {
  std::filesystem::path gameDataDir = "data";   ///< Designer data (build list, scenes, ...).
  std::optional<std::filesystem::path> persistentDir;  ///< Save and log folder; default per user.
  std::uint64_t seed = 1;
  bool headless = true;
};

class Engine {
 public:
  // Throws StartupError when the program's registrations conflict.
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (game code that has no component at hand reaches it here).
  static Engine& Current();
  static bool HasCurrent();

  const EngineOptions& options() const { return options_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Resources& resources() { return *resources_; }
  SceneManager& scenes() { return *scenes_; }
  Application& application();

  // Runs one frame of `realSeconds`. The phases are listed in the definition.
  void Frame(float realSeconds);
  // Headless frames: exactly 1/60 s of real time each.
  void RunFrames(int count, float realSeconds = 1.0f / 60.0f);

  Scene& activeScene() { return *activeScene_; }
  // Objects created by code go to the active scene (or under `parent`).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Copies a template; `parent` may be null for a root of the active scene.
  GameObject* Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const Template& source, Transform* parent = nullptr);

  // Queued: the object (or component) is freed at the end of this frame, or after `delay`
  // seconds of game time. Its handles empty then, not before.
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  // Keeps a root object alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);
  bool IsPersistent(const GameObject& object) const;

  // Lookups over active objects of the active scene and the persistent ones.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view path) const;  ///< "Root/Child/..." or a name anywhere.
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;  ///< Roots and children.

  // Services.
  template <class T, class... Args> T& AddSystem(Args&&... args);
  template <class T> T* GetSystem() const;
  // A per-engine service that the frame does not call (hooks, shared state of a module): made
  // on first use, at any moment, and kept until the engine's objects are gone. What one
  // engine's components set there never reaches another engine.
  template <class T> T& Service();

  // Tells every active component of a change of application focus.
  void NotifyFocus(bool focused);
  void NotifyQuit();

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;

  struct DelayedDestroy {
    Ref<Object> target;
    bool isComponent;
    double at;  ///< Game time.
  };
  struct ScheduledInvoke {
    Ref<Component> target;
    const struct OperationInfo* operation;
    double at;         ///< Game time of the next call.
    float repeatRate;  ///< Seconds of game time; < 0 for a single call.
  };

  template <Pass P> void RunPass();
  void RunStarts();
  void StepRoutines();
  void RunInvokes();
  void FlushDestroyQueue();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void NotifyDisable(GameObject& object, bool destroying);
  void CompactPasses();

  // Called by components and objects as their activity changes.
  void Enlist(Component& component);
  void Withdraw(Component& component);
  // Into or out of the pass lists only; a component queued for destruction leaves them at
  // once and stays live until the destroy queue is flushed.
  void ListInPasses(Component& component);
  void UnlistFromPasses(Component& component);
  void ListRoutineOwner(Component& component);

  // Replaces the active scene with `scene` (the persistent objects stay).
  void SwitchScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<GameObject>> roots);

  EngineOptions options_;
  Time time_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  // Per pass, the started live components whose class overrides it, in the order they were
  // listed; null where one left during the frame (compacted at its end).
  std::array<std::vector<Component*>, kPassCount> passes_;
  std::array<std::size_t, kPassCount> passHoles_{};
  std::vector<Component*> startQueue_;  ///< Live components not yet started; null where withdrawn.
  std::size_t startHoles_ = 0;
  std::vector<Ref<Component>> routineOwners_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<ScheduledInvoke> invokes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemsByKey_;  ///< by engine_detail::SystemKey; null where none
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  Engine* previous_ = nullptr;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachObject([&](GameObject& object) {
    if (found || (!includeInactive && !object.activeInHierarchy())) return;
    found = object.GetComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  ForEachObject([&](GameObject& object) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (T* c : object.GetComponents<T>()) found.push_back(c);
  });
  return found;
}

template <class T, class... Args>
T& Engine::AddSystem(Args&&... args) {
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *system;
  const std::size_t key = engine_detail::SystemKey<T>();
  if (systemsByKey_.size() <= key) systemsByKey_.resize(key + 1, nullptr);
  systemsByKey_[key] = system.get();
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T& Engine::Service() {
  auto& slot = services_[typeid(T)];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

template <class T>
T* Engine::GetSystem() const {
  const std::size_t key = engine_detail::SystemKey<T>();
  return key < systemsByKey_.size() ? static_cast<T*>(systemsByKey_[key]) : nullptr;
}

}  // namespace sr
