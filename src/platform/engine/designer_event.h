#pragma once
// An event a designer wires in data: a list of calls, each a registered operation of a target
// component (or an object's SetActive), with an optional argument. Names are resolved when the
// data is loaded.
//
//   onClear:
//     - {object: Doors/Gate, component: Door, call: Open}
//     - {object: Props/Alarm, call: SetActive, arg: false}

#include "platform/engine/object.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace sr {

class Component;
class GameObject;
struct OperationInfo;

class DesignerEvent {
 public:
  struct Call {
    Ref<GameObject> object;     ///< For SetActive calls.
    Ref<Component> component;   ///< For operation calls.
    const OperationInfo* operation = nullptr;
    std::any argument;
  };

  void Add(Call call) { calls_.push_back(std::move(call)); }
  // Code may listen too (as a designer would wire a call).
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Calls every target still alive, in order.
  void Invoke() const;
  bool empty() const { return calls_.empty() && listeners_.empty(); }
  std::size_t size() const { return calls_.size() + listeners_.size(); }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call>& calls() { return calls_; }

 private:
  std::vector<Call> calls_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace sr
