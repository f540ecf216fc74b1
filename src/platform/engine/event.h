#pragma once
// Typed notifications with any number of listeners. Raising an event with no listeners does
// nothing. A listener added or removed while the event is being raised takes effect from the
// next raise, so a handler may unsubscribe itself (or others) safely.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sr {

// Ends a subscription when it is destroyed or reset. Movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  explicit operator bool() const { return cancel_ != nullptr; }

 private:
  std::function<void()> cancel_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // The handler is called on every Raise until the returned subscription ends.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    entries_->push_back(entry);
    std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list = entries_;
    std::weak_ptr<Entry> weak = entry;
    return Subscription([list, weak] {
      auto entries = list.lock();
      auto target = weak.lock();
      if (!entries || !target) return;
      target->live = false;
      std::erase(*entries, target);
    });
  }

  void Raise(Args... args) const {
    if (entries_->empty()) return;
    const auto snapshot = *entries_;
    for (const auto& entry : snapshot) {
      if (entry->live) entry->handler(args...);
    }
  }

  int ListenerCount() const { return static_cast<int>(entries_->size()); }

 private:
  struct Entry {
    Handler handler;
    bool live;
  };
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries_ = std::make_shared<std::vector<std::shared_ptr<Entry>>>();
};

}  // namespace sr
