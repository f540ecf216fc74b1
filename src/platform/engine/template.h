#pragma once
// A template (prefab): a tree of objects described in data, copied by Engine::Instantiate.

#include "platform/engine/data_node.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace sr {

class Engine;
class GameObject;
class Transform;

class Template {
 public:
  Template(std::string name, std::string file, DataNode root)
      : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const DataNode& root() const { return root_; }

  // Builds a live copy under `parent` (or as a root of the active scene). The pose, when
  // given, is in world space. Null, with the errors logged, when the data does not build.
  GameObject* Instantiate(Engine& engine, const glm::vec3* position, const glm::quat* rotation,
                          Transform* parent) const;

 private:
  std::string name_;
  std::string file_;
  DataNode root_;
};

}  // namespace sr
