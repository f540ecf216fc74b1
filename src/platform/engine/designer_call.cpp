/*
 * Turns a call written in designer data into a resolved target and argument, in two phases.
 * ReadDesignerCall checks the map, resolves the component and operation through the registry and
 * settles where the argument comes from: the data, the event's value or nowhere. BindDesignerCall
 * then takes the filled spec and finds the target object and component, which may not exist yet
 * while the data is being read. A spec is fit for binding only when the read returned true, since
 * a failed read can leave it partly filled.
 */
#include "platform/engine/designer_call.h"

#include "platform/engine/field_codec.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

#include <fmt/format.h>

#include <algorithm>

namespace sr {
namespace {

// A value of an event's type, to learn whether an operation's parameter can take it.
std::any SampleOf(std::type_index type) {
  if (type == typeid(bool)) return false;
  if (type == typeid(int)) return 0;
  if (type == typeid(float)) return 0.0f;
  return {};
}

}  // namespace

bool ReadDesignerCall(const DataNode& node, const DesignerCallForm& form, LoadContext& context,
                      DesignerCallSpec& out) {
  out = DesignerCallSpec();
  if (!node.IsMap() || !node["call"] || !node["call"].IsScalar()) {
    context.Error(node, fmt::format("expected a call: {{{}: path, component: Type, call: Operation}}", form.objectKey));
    return false;
  }
  bool ok = true;
  // Unknown keys are all reported before the read gives up, so a designer sees the typos of one
  // call together.
  for (const auto& entry : node) {
    const std::string& key = entry.first.Scalar();
    const bool known = key == form.objectKey || key == "component" || key == "call" || key == "arg" ||
                       std::find(form.ownKeys.begin(), form.ownKeys.end(), key) != form.ownKeys.end();
    if (!known) {
      context.Error(entry.first, fmt::format("unknown key '{}' of a call", key));
      ok = false;
    }
  }
  if (const DataNode object = node[form.objectKey]; object && !object.IsNull()) {
    if (!object.IsScalar()) {
      context.Error(object, "expected an object path");
      ok = false;
    }
    out.object = object;
  }
  if (!ok) return false;

  out.operation = node["call"].Scalar();
  const DataNode arg = node["arg"];
  if (arg) out.argument = ReadArgument(arg);
  // SetActive acts on the object itself, so this path returns before the component lookup and
  // leaves out.component null, which makes the bind step pass a null component.
  if (out.setActive()) {
    if (!arg && form.value == typeid(bool)) {
      out.passesValue = true;
      return true;
    }
    if (!std::any_cast<bool>(&out.argument)) {
      context.Error(arg ? arg : node, "SetActive needs arg: true or false");
      return false;
    }
    return true;
  }

  const DataNode component = node["component"];
  if (!component) {
    // The argument stays as ReadArgument gave it, since no operation type is known yet.
    if (form.anyComponent) return true;  // found by operation name when the call is bound
    context.Error(node, "a call needs the component whose operation it calls");
    return false;
  }
  out.component = component.IsScalar() ? Registry::Get().FindComponent(component.Scalar()) : nullptr;
  if (!out.component) {
    context.Error(component, fmt::format("unknown component '{}'", component.Scalar()));
    return false;
  }
  out.info = out.component->FindOperation(out.operation);
  if (!out.info) {
    context.Error(node["call"], fmt::format("{} has no operation '{}'", out.component->name, out.operation));
    return false;
  }
  if (out.info->argument == typeid(void)) {
    out.argument.reset();
    return true;
  }
  if (arg) {
    out.argument = ConvertArgument(out.argument, out.info->argument);
    if (!out.argument.has_value()) {
      context.Error(arg, fmt::format("{}.{} needs an argument of its type", out.component->name, out.operation));
      return false;
    }
    return true;
  }
  // The event's value is not known while the data is read, so a sample of its type is converted to
  // see whether the operation can take it. out.argument stays empty, and passesValue records that
  // the event must supply it.
  if (form.value != typeid(void) && ConvertArgument(SampleOf(form.value), out.info->argument).has_value()) {
    out.passesValue = true;
    return true;
  }
  context.Error(node, form.value != typeid(void)
                          ? fmt::format("{}.{} takes an argument this event's value cannot give; add arg",
                                        out.component->name, out.operation)
                          : fmt::format("{}.{} needs an argument of its type: add arg", out.component->name,
                                        out.operation));
  return false;
}

void BindDesignerCall(const DesignerCallSpec& spec, const DataNode& at, LoadContext& context,
                      std::function<void(GameObject* object, Component* component)> bound) {
  const ComponentType* type = spec.component;
  const std::string field = context.fieldPath();
  const std::string file = context.file();
  // May run after this function has returned, so it owns copies of the node, field and file;
  // context is held by reference and must outlive the deferred work.
  auto bind = [type, at, field, file, &context, bound = std::move(bound)](GameObject* object) {
    if (!object) return;
    if (!type) {
      bound(object, nullptr);
      return;
    }
    // The first component that matches wins; a second match on the same object is not reached.
    for (const auto& component : object->components()) {
      if (component->type() && component->type()->IsA(*type)) {
        bound(object, component.get());
        return;
      }
    }
    // Bound after the read: name the place as it was read.
    const std::string outer = context.SwapFile(file);
    {
      LoadContext::FieldScope named(context, field);
      context.Error(at, fmt::format("{} has no {}", object->name(), type->name));
    }
    context.SwapFile(outer);
  };
  if (!spec.object) {
    // Read now, because context.self may be another object by the time the deferred call runs.
    GameObject* self = context.self;
    context.Defer([bind, self] { bind(self); });
  } else {
    ReadObjectReference(spec.object, context, bind);
  }
}

}  // namespace sr
