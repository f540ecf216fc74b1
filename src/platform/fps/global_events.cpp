/*
 * Routes named events to lists of handlers and named queries to a single answer, both held in one
 * process-wide registry that engines share. Listen and Answer fill it, Send and Ask look names up
 * in it, and Withdraw removes an owner's entries from both maps, so owners must call it before
 * they are destroyed.
 */
#include "platform/fps/global_events.h"

#include "platform/fps/callback_list.h"

#include <map>

namespace sr::fps {
namespace {

struct AnswerEntry {
  const void* owner;
  GlobalEvents::AnswerFunction answer;
};

struct Registry {
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, CallbackList<void(const std::any&)>, std::less<>> events;
  std::map<std::string, AnswerEntry, std::less<>> answers;
};

Registry& State() {
  static Registry state;
  return state;
}

}  // namespace

void GlobalEvents::Listen(std::string_view name, const void* owner, Handler handler) {
  auto& events = State().events;
  auto it = events.find(name);
  if (it == events.end()) it = events.emplace(std::string(name), CallbackList<void(const std::any&)>{}).first;
  it->second.Add(owner, std::move(handler));
}

void GlobalEvents::Send(std::string_view name, const std::any& argument) {
  auto& events = State().events;
  if (auto it = events.find(name); it != events.end()) it->second.Call(argument);
}

void GlobalEvents::Answer(std::string_view name, const void* owner, AnswerFunction answer) {
  // The owner is replaced too, so a later Withdraw by the previous owner leaves the new answer in
  // place.
  State().answers.insert_or_assign(std::string(name), AnswerEntry{owner, std::move(answer)});
}

std::any GlobalEvents::Ask(std::string_view name) {
  auto& answers = State().answers;
  auto it = answers.find(name);
  if (it == answers.end() || !it->second.answer) return {};
  return it->second.answer();
}

void GlobalEvents::Withdraw(const void* owner) {
  // Lists are never erased here: a handler may be withdrawing itself while its list runs.
  for (auto& [name, list] : State().events) list.Remove(owner);
  std::erase_if(State().answers, [owner](const auto& entry) { return entry.second.owner == owner; });
}

void GlobalEvents::Clear() {
  // The lists are emptied but stay in the map, so a Send in progress keeps a valid list.
  for (auto& [name, list] : State().events) list.Clear();
  State().answers.clear();
}

}  // namespace sr::fps
