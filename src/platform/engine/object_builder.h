#pragma once
// Builds game objects from their data description, detached and not yet live: no hook has
// run, so a build with errors is simply dropped.
//
//   - name: Gate
//     tag: Untagged          # optional
//     layer: Trigger         # a layer name or number
//     active: true
//     position: [0, 0, 5]    # local to the parent
//     rotation: [0, 90, 0]   # Euler degrees
//     scale: [1, 1, 1]
//     components:
//       - type: Door
//         openSpeed: 2
//     children: [...]
//   - template: Enemy        # a copy of data/templates/Enemy.yaml; the keys above override
//     name: Z1               # its root, and `components` entries of a type it already has
//     position: [3, 0, 8]    # change that component's fields

#include "platform/engine/load_context.h"

#include "platform/engine/data_node.h"

#include <memory>

namespace sr {

class Component;
class ComponentType;
class Engine;
class GameObject;

class ObjectBuilder {
 public:
  // The deepest tree of objects data may describe (templates included).
  static constexpr int kMaxObjectDepth = 256;

  ObjectBuilder(Engine& engine, LoadContext& context) : engine_(engine), context_(context) {}

  // One object (and its children) from a map node; null when the node is not an object.
  std::unique_ptr<GameObject> Build(const DataNode& node);
  // The root of a template's tree, with references inside it resolved against that root.
  std::unique_ptr<GameObject> BuildTemplate(const std::string& name, const DataNode& at);

 private:
  void Fill(GameObject& object, const DataNode& node, bool fromTemplate);
  void ReadComponent(GameObject& object, const DataNode& node);
  void ReadComponentFields(Component& component, const ComponentType& type, const DataNode& node);

  Engine& engine_;
  LoadContext& context_;
  int depth_ = 0;  ///< Objects being built, outermost first.
};

// Makes a built tree live: marks it, runs Awake and OnEnable in tree order.
void MakeLive(GameObject& root);

}  // namespace sr
