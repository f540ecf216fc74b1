/*
 * Keeps a scene's root objects: takes ownership of them, gives it back, and finds an object by its
 * path.
 */
#include "platform/engine/scene.h"

#include "platform/engine/game_object.h"

#include <algorithm>

namespace sr {

Scene::~Scene() = default;

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
  object->SetScene(this);
  roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

GameObject* Scene::FindPath(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    // For "Groups/Group1/SpawnPoint" the slash is at 6 and Find gets "Group1/SpawnPoint"; if that
    // finds nothing, the loop goes on to another root of the same name.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace sr
