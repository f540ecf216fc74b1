#pragma once
// The live instances of one render component type, in the order they became active. A
// component joins in OnEnable and leaves in OnDisable (and, to be safe, in its destructor), so
// the list never holds a freed component. Lists are per process; readers keep the entries of
// their own engine. Main thread only.

#include <algorithm>
#include <vector>

namespace sr {

template <class T>
class LiveList {
 public:
  static void Add(T* item) {
    auto& items = Items();
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  static void Remove(T* item) { std::erase(Items(), item); }
  static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace sr
