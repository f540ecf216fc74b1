#pragma once
// A loaded scene: the root game objects it owns, its name and build index.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class GameObject;
class Transform;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::deque<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // An object by a path of names from a root ("Groups/Group1/SpawnPoint"), or nullptr.
  GameObject* FindPath(std::string_view path) const;

 private:
  friend class Engine;
  friend class Transform;
  friend class GameObject;
  friend class Template;
  friend class SceneManager;

  void AddRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> TakeRoot(GameObject& object);

  std::string name_;
  int buildIndex_;
  // A deque: an unload takes the roots from the front one after another, each in constant time.
  std::deque<std::unique_ptr<GameObject>> roots_;
};

}  // namespace sr
