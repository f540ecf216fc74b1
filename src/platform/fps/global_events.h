#pragma once
// The player framework's global named events and queries, for components that are not on the
// player ("Display Crosshair", "Tracking Enemy"). A handler or an answer is registered under a
// name by its owner while the owner is active and removed when it is deactivated. Names are
// looked up once per send; these are for occasional calls, not per-frame paths.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sr::fps {

class GlobalEvents {
 public:
  using Handler = std::function<void(const std::any&)>;
  using AnswerFunction = std::function<std::any()>;

  static void Listen(std::string_view name, const void* owner, Handler handler);
  // Calls every handler of `name` in the order registered; without handlers nothing happens.
  static void Send(std::string_view name, const std::any& argument = {});

  // One answer per name: a second registration replaces the first.
  static void Answer(std::string_view name, const void* owner, AnswerFunction answer);
  // The answer, or empty when nobody answers.
  static std::any Ask(std::string_view name);
  template <class T>
  static std::optional<T> AskAs(std::string_view name) {
    std::any answer = Ask(name);
    if (const T* value = std::any_cast<T>(&answer)) return *value;
    return std::nullopt;
  }

  // Removes everything `owner` registered.
  static void Withdraw(const void* owner);
  static void Clear();
};

}  // namespace sr::fps
