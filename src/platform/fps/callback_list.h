#pragma once
// A list of callbacks tagged with the owner that added them, safe to change while it is being
// called: an entry added during a call runs from the next call, an entry removed during a call
// is skipped at once. Owners are whatever pointer identifies the registrant (usually the
// component); removing an owner removes everything it added.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace sr::fps {

template <class Signature>
class CallbackList;

template <class R, class... Args>
class CallbackList<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  void Add(const void* owner, Function function) { entries_.push_back({owner, std::move(function), true}); }

  // Replaces every entry with this one.
  void Set(const void* owner, Function function) {
    RemoveIf([](const Entry&) { return true; });
    Add(owner, std::move(function));
  }

  void Remove(const void* owner) {
    RemoveIf([owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() {
    RemoveIf([](const Entry&) { return true; });
  }

  bool empty() const { return Count() == 0; }
  std::size_t Count() const {
    std::size_t live = 0;
    for (const Entry& e : entries_) live += e.live ? 1 : 0;
    return live;
  }
  bool HasOwner(const void* owner) const {
    for (const Entry& e : entries_) {
      if (e.live && e.owner == owner) return true;
    }
    return false;
  }

  // Calls each live entry in the order added; `visit` gets each result (for R != void) and
  // answers false to stop early.
  template <class Visit>
  void ForEach(Visit&& visit, Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].live) continue;
      // Copy: the entry may be removed (and the vector compacted later) while it runs.
      Function function = entries_[i].function;
      if constexpr (std::is_void_v<R>) {
        function(args...);
        if (!visit()) break;
      } else {
        if (!visit(function(args...))) break;
      }
    }
    if (--depth_ == 0 && dirty_) Compact();
  }

  void Call(Args... args) {
    if constexpr (std::is_void_v<R>) {
      ForEach([] { return true; }, args...);
    } else {
      ForEach([](const R&) { return true; }, args...);
    }
  }

  // True when every entry answers true (an empty list answers true); stops at the first false.
  bool All(Args... args) {
    static_assert(std::is_same_v<R, bool>);
    bool all = true;
    ForEach([&all](bool answer) { return all = answer; }, args...);
    return all;
  }

 private:
  struct Entry {
    const void* owner;
    Function function;
    bool live;
  };

  template <class Pred>
  void RemoveIf(Pred pred) {
    for (Entry& e : entries_) {
      if (e.live && pred(e)) {
        e.live = false;
        dirty_ = true;
      }
    }
    if (depth_ == 0 && dirty_) Compact();
  }
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    dirty_ = false;
  }

  std::vector<Entry> entries_;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace sr::fps
