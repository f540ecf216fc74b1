/*
 * Runs the calls that data binds to a widget's change event, and reads those calls. Reading fills
 * the list at once but sets each entry's target later, through a callback; until then the entry
 * has neither object nor component, and invoking it does nothing.
 */
#include "platform/ui/value_changed_event.h"

#include "platform/engine/designer_call.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"

#include <fmt/format.h>

namespace sr::ui {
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
        // An argument that cannot be converted comes back empty, and the call is skipped.
        const std::any converted = ConvertArgument(argument, call.operation->argument);
        if (converted.has_value()) call.operation->call(*target, converted);
      }
    } else if (GameObject* object = call.object.get()) {
      // The pointer form of any_cast gives null for a non-bool, so such a value leaves the object
      // as it is.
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
  DesignerCallForm form;
  form.value = valueType;
  for (std::size_t i = 0; i < node.size(); ++i) {
    LoadContext::FieldScope scope(context, fmt::format("[{}]", i));
    DesignerCallSpec spec;
    if (!ReadDesignerCall(node[i], form, context, spec)) continue;
    ValueEventCall entry;
    entry.operation = spec.info;
    entry.argument = spec.argument;
    entry.passesValue = spec.passesValue;
    out.push_back(std::move(entry));
    // Targets are found once every object of the load exists.
    const std::size_t index = out.size() - 1;
    // The callback holds an index, not a pointer to the entry, since a later push_back may
    // reallocate the list; `out` itself must outlive the binding.
    BindDesignerCall(spec, node[i], context, [&out, index](GameObject* object, Component* component) {
      out[index].object = Ref<GameObject>(object);
      if (component) out[index].component = Ref<Component>(component);
    });
  }
}

}  // namespace sr::ui
