#pragma once
// A widget's change notification: designer calls bound in data and listeners added by code,
// called with the widget's new value. A designer call names an operation; when it gives no
// `arg` and the operation takes one, the new value is passed (a toggle's bool to
// `ToggleAutofire(bool)`); with `arg`, that fixed value is passed instead. `SetActive` without
// an `arg` follows a bool value.
//
//   onValueChanged:
//     - {object: Menu, component: BackHandler, call: ToggleAutofire}
//     - {object: Menu/Hint, call: SetActive}

#include "platform/engine/field_codec.h"
#include "platform/engine/object.h"

#include <any>
#include <functional>
#include <typeindex>
#include <vector>

namespace sr {
class Component;
class GameObject;
struct OperationInfo;
}  // namespace sr

namespace sr::ui {

struct ValueEventCall {
  Ref<GameObject> object;     ///< For SetActive calls.
  Ref<Component> component;   ///< For operation calls.
  const OperationInfo* operation = nullptr;
  std::any argument;          ///< The fixed argument, when the call gives one.
  bool passesValue = false;   ///< The call takes the event's value.
};

// Calls every target still alive, in order; `value` goes to the calls that take it.
void InvokeValueEventCalls(const std::vector<ValueEventCall>& calls, const std::any& value);
// Reads the calls of a value event of type `valueType` from data.
void ReadValueEventCalls(const DataNode& node, LoadContext& context, std::type_index valueType,
                         std::vector<ValueEventCall>& out);

template <class T>
class ValueChangedEvent {
 public:
  void AddListener(std::function<void(T)> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(T value) const {
    // A listener may add listeners; those hear the next change.
    InvokeValueEventCalls(calls_, std::any(value));
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener(value);
  }
  std::size_t size() const { return calls_.size() + listeners_.size(); }
  const std::vector<ValueEventCall>& calls() const { return calls_; }

 private:
  friend struct ::sr::FieldCodec<ValueChangedEvent<T>, void>;
  std::vector<ValueEventCall> calls_;
  std::vector<std::function<void(T)>> listeners_;
};

}  // namespace sr::ui

namespace sr {

template <class T>
struct FieldCodec<ui::ValueChangedEvent<T>> {
  static void Read(const DataNode& node, ui::ValueChangedEvent<T>& value, LoadContext& context) {
    ui::ReadValueEventCalls(node, context, typeid(T), value.calls_);
  }
};

}  // namespace sr
