#include "platform/ui/value_changed_event.h"

#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

#include <fmt/format.h>

namespace sr::ui {
namespace {

// A value of the event's type, to learn whether an operation's parameter can take it.
std::any SampleOf(std::type_index type) {
  if (type == typeid(bool)) return false;
  if (type == typeid(int)) return 0;
  if (type == typeid(float)) return 0.0f;
  return {};
}

}  // namespace

void InvokeValueEventCalls(const std::vector<ValueEventCall>& calls, const std::any& value) {
  // A call may destroy later targets; handles tell.
  for (const ValueEventCall& call : calls) {
    const std::any& argument = call.passesValue ? value : call.argument;
    if (call.operation) {
      Component* target = call.component.get();
      if (!target) continue;
      if (call.operation->argument == typeid(void)) {
        call.operation->call(*target, {});
      } else {
        const std::any converted = ConvertArgument(argument, call.operation->argument);
        if (converted.has_value()) call.operation->call(*target, converted);
      }
    } else if (GameObject* object = call.object.get()) {
      if (const bool* on = std::any_cast<bool>(&argument)) object->SetActive(*on);
    }
  }
}

void ReadValueEventCalls(const DataNode& node, LoadContext& context, std::type_index valueType,
                         std::vector<ValueEventCall>& out) {
  out.clear();
  if (node.IsNull()) return;
  if (!node.IsSequence()) {
    context.Error(node, "expected a list of calls");
    return;
  }
  const std::any sample = SampleOf(valueType);
  for (std::size_t i = 0; i < node.size(); ++i) {
    const DataNode call = node[i];
    LoadContext::FieldScope scope(context, fmt::format("[{}]", i));
    if (!call.IsMap() || !call["call"] || !call["call"].IsScalar()) {
      context.Error(call, "expected a call: {object: path, component: Type, call: Operation}");
      continue;
    }
    bool wellFormed = true;
    for (const auto& entry : call) {
      const std::string& key = entry.first.Scalar();
      if (key != "object" && key != "component" && key != "call" && key != "arg") {
        context.Error(entry.first, fmt::format("unknown key '{}' of a call", key));
        wellFormed = false;
      }
    }
    if (call["object"] && !call["object"].IsScalar()) {
      context.Error(call["object"], "expected an object path");
      wellFormed = false;
    }
    if (!wellFormed) continue;

    const std::string& operation = call["call"].Scalar();
    ValueEventCall entry;
    const ComponentType* type = nullptr;
    if (call["arg"]) entry.argument = ReadArgument(call["arg"]);
    if (operation == "SetActive") {
      if (!call["arg"]) {
        if (valueType != typeid(bool)) {
          context.Error(call, "SetActive needs arg: true or false");
          continue;
        }
        entry.passesValue = true;
      } else if (!std::any_cast<bool>(&entry.argument)) {
        context.Error(call["arg"], "SetActive needs arg: true or false");
        continue;
      }
    } else {
      if (!call["component"] || !call["component"].IsScalar()) {
        context.Error(call, "a call needs the component whose operation it calls");
        continue;
      }
      type = Registry::Get().FindComponent(call["component"].Scalar());
      if (!type) {
        context.Error(call["component"], fmt::format("unknown component '{}'", call["component"].Scalar()));
        continue;
      }
      entry.operation = type->FindOperation(operation);
      if (!entry.operation) {
        context.Error(call["call"], fmt::format("{} has no operation '{}'", type->name, operation));
        continue;
      }
      if (entry.operation->argument != typeid(void)) {
        if (call["arg"]) {
          entry.argument = ConvertArgument(entry.argument, entry.operation->argument);
          if (!entry.argument.has_value()) {
            context.Error(call["arg"], fmt::format("{}.{} needs an argument of its type", type->name, operation));
            continue;
          }
        } else if (ConvertArgument(sample, entry.operation->argument).has_value()) {
          entry.passesValue = true;
        } else {
          context.Error(call, fmt::format("{}.{} takes an argument this event's value cannot give; add arg", type->name,
                                          operation));
          continue;
        }
      }
    }

    out.push_back(std::move(entry));
    const std::size_t index = out.size() - 1;
    // Targets are found once every object of the load exists.
    auto bind = [&out, index, type, &context, call](GameObject* object) {
      if (!object) return;
      ValueEventCall& target = out[index];
      target.object = Ref<GameObject>(object);
      if (!type) return;
      for (const auto& component : object->components()) {
        if (component->type() && component->type()->IsA(*type)) {
          target.component = Ref<Component>(component.get());
          return;
        }
      }
      context.Error(call, fmt::format("{} has no {}", object->name(), type->name));
    };
    if (!call["object"]) {
      GameObject* self = context.self;
      context.Defer([bind, self] { bind(self); });
    } else {
      ReadObjectReference(call["object"], context, bind);
    }
  }
}

}  // namespace sr::ui
