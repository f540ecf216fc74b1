#pragma once
// One call a designer wires in data, as designer events, widget events and timelines write it:
//
//   {object: Doors/Gate, component: Door, call: Open}       # a registered operation
//   {object: Doors/Gate, component: Door, call: Lift, arg: 2}
//   {object: Props/Alarm, call: SetActive, arg: false}       # switch an object on or off
//
// Without `object` the call targets the object holding it. The names are resolved and the
// argument converted to the operation's type when the data is read, so a bad call is an error
// with file, line and field, never a surprise when it runs.

#include "platform/engine/data_node.h"
#include "platform/engine/load_context.h"

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sr {

class Component;
class ComponentType;
class GameObject;
struct OperationInfo;

// How a kind of call is written where it appears.
struct DesignerCallForm {
  std::string_view objectKey = "object";   ///< The key naming the target object.
  std::vector<std::string_view> ownKeys;   ///< Keys the caller reads itself ("time").
  std::type_index value = typeid(void);    ///< The value the event hands its calls, or void.
  bool anyComponent = false;               ///< Without `component`: whichever has the operation.
};

struct DesignerCallSpec {
  std::string operation;                   ///< A registered operation's name, or "SetActive".
  const ComponentType* component = nullptr;  ///< Null for SetActive (or any component).
  const OperationInfo* info = nullptr;     ///< The operation, once the component is known.
  std::any argument;                       ///< Converted to the operation's type; a bool for SetActive.
  bool passesValue = false;                ///< The event's value is the argument.
  DataNode object;                         ///< The target's path; undefined: the holder itself.

  bool setActive() const { return operation == "SetActive"; }
};

// Reads one call; false (with each fault reported) when it cannot be made.
bool ReadDesignerCall(const DataNode& node, const DesignerCallForm& form, LoadContext& context,
                      DesignerCallSpec& out);

// Once every object of the load exists, finds the call's target: the named object (or the
// holder) and, for an operation, its component of the call's type. `bound` is not called
// when the object does not exist (that is reported).
void BindDesignerCall(const DesignerCallSpec& spec, const DataNode& at, LoadContext& context,
                      std::function<void(GameObject* object, Component* component)> bound);

}  // namespace sr
