/*
 * Turns data nodes into detached trees of game objects, then attaches them and makes them live.
 * Build creates one object, directly or through BuildTemplate, and Fill applies the node's keys,
 * calling Build again for each child. Most errors are reported to the shared context and reading
 * goes on, so one pass can report several, and a returned object does not prove success: the
 * caller must also check the context. The current file, path scope, template stack and self in
 * that context are replaced for nested work and put back afterwards.
 */
#include "platform/engine/object_builder.h"

#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/structure_version.h"
#include "platform/engine/template.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace sr {
namespace {

constexpr std::array<std::string_view, 10> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position",
                                                          "rotation", "scale", "components", "children", "template"};

bool IsObjectKey(std::string_view key) {
  return std::find(kObjectKeys.begin(), kObjectKeys.end(), key) != kObjectKeys.end();
}

}  // namespace

std::unique_ptr<GameObject> ObjectBuilder::Build(const DataNode& node) {
  if (!node.IsMap()) {
    context_.Error(node, "expected an object (a map with a name, components, children)");
    return nullptr;
  }
  // Templates nested as children pass through here too, so they count toward the limit. With the
  // limit at 256, an object entered at depth 255 is built, and its children, entered at 256, are
  // refused.
  if (depth_ >= kMaxObjectDepth) {
    context_.Error(node, fmt::format("objects nested deeper than {} levels", kMaxObjectDepth));
    return nullptr;
  }
  // Undoes the increment on every way out of Build, including the early returns below.
  struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(++d) {}
    ~Nested() { --depth; }
  } nested(depth_);
  if (const DataNode name = node["template"]) {
    if (!name.IsScalar()) {
      context_.Error(name, "expected a template name");
      return nullptr;
    }
    auto object = BuildTemplate(name.Scalar(), name);
    // The template's values are already in place, so this second pass overwrites just the keys the
    // instance gives. It runs after BuildTemplate has restored the outer file and scope, so the
    // overrides are read in the context of the file that holds them.
    if (object) Fill(*object, node, true);
    return object;
  }
  auto object = std::make_unique<GameObject>(engine_, "GameObject");
  Fill(*object, node, false);
  return object;
}

std::unique_ptr<GameObject> ObjectBuilder::BuildTemplate(const std::string& name, const DataNode& at) {
  // The stack holds the templates being built at this moment, not those already finished. A
  // containing B containing A is refused at the second A, while two sibling copies of B are fine
  // because the first is popped before the second starts.
  if (std::find(context_.templateStack.begin(), context_.templateStack.end(), name) != context_.templateStack.end()) {
    context_.Error(at, fmt::format("template '{}' includes itself", name));
    return nullptr;
  }
  std::shared_ptr<Template> source = engine_.resources().LoadTemplate(name, &context_, at);
  if (!source) return nullptr;
  if (!source->root().IsMap()) {
    context_.Error(at, fmt::format("template '{}' does not describe an object", name));
    return nullptr;
  }
  // From here to the restoring calls at the end there must be no early return, or the context
  // would keep this template's name, file and scope for whatever is read next.
  context_.templateStack.push_back(name);
  const std::string outerFile = context_.SwapFile(source->file());
  const LoadContext::PathScope outerScope = context_.scope();

  auto object = std::make_unique<GameObject>(engine_, name);
  // Inside a template, paths name the template's own objects.
  context_.SetScope({nullptr, object.get()});
  if (const DataNode nested = source->root()["template"]) {
    // The object is still returned, unfilled; the failure shows in the context, not as a null
    // result.
    context_.Error(nested, "a template's root cannot itself be a template; nest it as a child");
  } else {
    Fill(*object, source->root(), false);
  }

  context_.SetScope(outerScope);
  context_.SwapFile(outerFile);
  context_.templateStack.pop_back();
  return object;
}

// Writes only what the node mentions, so absent keys keep the object's defaults or the template's
// values. fromTemplate changes how components are treated; children are appended in either case,
// after those the template brought.
void ObjectBuilder::Fill(GameObject& object, const DataNode& node, bool fromTemplate) {
  for (const auto& entry : node) {
    const std::string key = entry.first.Scalar();
    if (!IsObjectKey(key)) context_.Error(entry.first, fmt::format("unknown key '{}' of an object", key));
  }
  // Read before the other keys so that the field scope opened below carries the object's final
  // name.
  if (const DataNode n = node["name"]) {
    std::string name;
    FieldCodec<std::string>::Read(n, name, context_);
    object.set_name(std::move(name));
  }
  LoadContext::FieldScope objectScope(context_, object.name());
  if (const DataNode n = node["tag"]) {
    std::string tag;
    FieldCodec<std::string>::Read(n, tag, context_);
    // An empty tag is accepted without a lookup.
    if (!tag.empty() && !LayerTable::Global().IsTag(tag)) {
      context_.Error(n, "unknown tag \"" + tag + "\"");
    } else {
      object.set_tag(std::move(tag));
    }
  }
  if (const DataNode n = node["layer"]) {
    // A node that is not a scalar becomes -1 and so shares the error for an unknown layer.
    const int layer = n.IsScalar() ? LayerMask::NameToLayer(n.Scalar()) : -1;
    if (layer < 0) {
      context_.Error(n, "expected a layer name or a number from 0 to 31");
    } else {
      object.set_layer(layer);
    }
  }
  if (const DataNode n = node["active"]) {
    bool active = true;
    FieldCodec<bool>::Read(n, active, context_);
    object.activeSelf_ = active;
  }
  Transform& transform = object.transform();
  // These write the local fields directly instead of going through setters, so one MarkChanged
  // afterwards covers all three.
  if (const DataNode n = node["position"]) FieldCodec<glm::vec3>::Read(n, transform.localPosition_, context_);
  if (const DataNode n = node["rotation"]) FieldCodec<glm::quat>::Read(n, transform.localRotation_, context_);
  if (const DataNode n = node["scale"]) FieldCodec<glm::vec3>::Read(n, transform.localScale_, context_);
  transform.MarkChanged();

  if (const DataNode list = node["components"]) {
    if (!list.IsSequence()) {
      context_.Error(list, "expected a list of components");
    } else {
      for (const auto& component : list) {
        // A template's instance may retune a component the template already has.
        if (fromTemplate && component.IsMap() && component["type"] && component["type"].IsScalar()) {
          // An unknown type gives null, which matches nothing below, so the entry falls through to
          // ReadComponent and is reported there.
          const ComponentType* type = Registry::Get().FindComponent(component["type"].Scalar());
          // Takes the first component of exactly this type; a derived type does not match.
          // Components added by earlier entries of this list are searched too, so a second entry
          // of a new type retunes the one just added.
          auto existing = std::find_if(object.components_.begin(), object.components_.end(),
                                       [&](const auto& c) { return type && c->type() == type; });
          if (existing != object.components_.end()) {
            ReadComponentFields(**existing, *type, component);
            continue;
          }
        }
        ReadComponent(object, component);
      }
    }
  }

  if (const DataNode list = node["children"]) {
    if (!list.IsSequence()) {
      context_.Error(list, "expected a list of objects");
    } else {
      for (const auto& childNode : list) {
        auto child = Build(childNode);
        // Build has already reported the reason, so the remaining siblings are still read.
        if (!child) continue;
        child->transform().parent_ = &transform;
        StructureChanged();
        child->transform().MarkChanged();
        transform.children_.push_back(std::move(child));
      }
    }
  }
}

void ObjectBuilder::ReadComponent(GameObject& object, const DataNode& node) {
  if (!node.IsMap() || !node["type"] || !node["type"].IsScalar()) {
    context_.Error(node, "expected a component: a map with a 'type'");
    return;
  }
  const std::string typeName = node["type"].Scalar();
  const ComponentType* type = Registry::Get().FindComponent(typeName);
  if (!type) {
    context_.Error(node["type"], fmt::format("unknown component '{}'", typeName));
    return;
  }
  if (!type->create) {
    context_.Error(node["type"], fmt::format("component '{}' is abstract", typeName));
    return;
  }
  if (type->cppType == typeid(Transform)) {
    context_.Error(node["type"], "every object has a Transform; set position, rotation and scale on the object");
    return;
  }
  // The component gets its owner, engine and type before its fields are read, because
  // ReadComponentFields takes the context's self from the owner. The raw pointer stays usable
  // after ownership moves into the object's list.
  std::unique_ptr<Component> created = type->create();
  Component* component = created.get();
  component->owner_ = &object;
  component->engine_ = &object.engine();
  component->type_ = type;
  object.components_.push_back(std::move(created));
  StructureChanged();

  ReadComponentFields(*component, *type, node);
}

// Serves both new components and template components being retuned. While the fields are read, the
// context's self is the component's owner; the previous one is put back at the end.
void ObjectBuilder::ReadComponentFields(Component& component, const ComponentType& type, const DataNode& node) {
  GameObject* outerSelf = std::exchange(context_.self, component.owner_);
  LoadContext::FieldScope scope(context_, type.name);
  // The callback claims just "enabled", which is stored in the component itself and not declared
  // by its type, and answers false for other keys.
  ReadRecordFields(type, &component, node, context_, type.name, [&](const DataEntry& entry) {
    if (entry.first.Scalar() != "enabled") return false;
    bool enabled = true;
    LoadContext::FieldScope field(context_, "enabled");
    FieldCodec<bool>::Read(entry.second, enabled, context_);
    component.enabled_ = enabled;
    return true;
  });
  context_.self = outerSelf;
}

void MakeLive(GameObject& root) {
  // A std::function because the lambda has to call itself by name. The whole tree is marked before
  // RefreshActivity, so a hook that reaches another object of the tree finds it live already.
  std::function<void(GameObject&)> mark = [&](GameObject& object) {
    object.live_ = true;
    for (auto& child : object.transform().children_) mark(*child);
  };
  mark(root);
  root.RefreshActivity();
}

// Builds into a context of its own, so errors of this instance alone decide the result. Null
// position or rotation keeps the template's own, and a null parent makes the object a root of the
// active scene.
GameObject* Template::Instantiate(Engine& engine, const glm::vec3* position, const glm::quat* rotation,
                                  Transform* parent) const {
  LoadContext context(&engine, file_);
  ObjectBuilder builder(engine, context);
  std::unique_ptr<GameObject> object = builder.BuildTemplate(name_, {});
  // Fixups wait until the whole tree exists, and run before the check below so that errors they
  // report also reject the instance.
  if (object) context.RunFixups();
  if (!object || !context.ok()) {
    context.LogErrors();
    return nullptr;
  }
  GameObject* created = object.get();
  if (parent) {
    created->transform().parent_ = parent;
    StructureChanged();
    created->transform().MarkChanged();
    created->SetScene(parent->gameObject().scene());
    parent->children_.push_back(std::move(object));
  } else {
    engine.activeScene().AddRoot(std::move(object));
  }
  // Placed after attaching and before MakeLive, so Awake and OnEnable already see the final parent
  // and pose.
  if (position) created->transform().set_position(*position);
  if (rotation) created->transform().set_rotation(*rotation);
  MakeLive(*created);
  return created;
}

}  // namespace sr
