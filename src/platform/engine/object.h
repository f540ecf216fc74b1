#pragma once
// Identity for everything the scene owns (game objects and components) and `Ref<T>`, the
// generation-checked handle every non-owning reference goes through. A handle reads as empty
// from the moment its target is destroyed: for a Destroy() call, that is when the destroy
// queue is flushed at the end of the frame, not before.

#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace sr {

// Slots of live objects. A slot's generation changes when its object is destroyed, so stale
// handles fail the check; freed slots are reused with the next generation.
class HandleTable {
 public:
  struct Id {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
  };

  static Id Acquire();
  static void Release(Id id);
  static bool Alive(Id id) {
    const auto& gens = Generations();
    return id.generation != 0 && id.slot < gens.size() && gens[id.slot] == id.generation;
  }

 private:
  static std::vector<std::uint32_t>& Generations();
};

class Object {
 public:
  Object() : id_(HandleTable::Acquire()) {}
  virtual ~Object() { HandleTable::Release(id_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HandleTable::Id handle() const { return id_; }

 private:
  HandleTable::Id id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) id_ = static_cast<const Object*>(target)->handle();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return target_ && HandleTable::Alive(id_) ? target_ : nullptr; }
  T* operator->() const {
    T* target = get();
    assert(target && "dereferenced an empty Ref");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  // Two handles are equal when they name the same live target, or are both empty.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  void reset() { *this = Ref(); }

 private:
  T* target_ = nullptr;
  HandleTable::Id id_{};
};

// A handle to a derived type, empty when the target is of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace sr
