/*
 * Collects data errors under the current file and field path, and finishes references once objects
 * are built. Nested FieldScopes form the path that Error copies into each entry. Deferred fixups
 * run last, so that the lookups they make can find objects created later in the load.
 */
#include "platform/engine/load_context.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

#include <fmt/format.h>

namespace sr {

std::string DataError::ToString() const {
  std::string where = file;
  if (line > 0) where += fmt::format(":{}:{}", line, column);
  return field.empty() ? fmt::format("{}: {}", where, message) : fmt::format("{}: {}: {}", where, field, message);
}

LoadContext::LoadContext(Engine* engine, std::string file) : engine_(engine), file_(std::move(file)) {}

void LoadContext::Error(const DataNode& at, std::string message) {
  const DataNode::Mark mark = at.GetMark();
  const bool known = mark.line >= 0;
  Error(known ? mark.line + 1 : 0, known ? mark.column + 1 : 0, std::move(message));
}

void LoadContext::Error(int line, int column, std::string message) {
  errors_.push_back({file_, line, column, field_, std::move(message)});
}

int LoadContext::LogErrors() const {
  for (const DataError& error : errors_) log::Error("{}", error.ToString());
  return static_cast<int>(errors_.size());
}

LoadContext::FieldScope::FieldScope(LoadContext& context, std::string_view name)
    : context_(context), length_(context.field_.size()) {
  // An index joins without a dot: "levels", "[2]" and "time" give "levels[2].time".
  if (!context_.field_.empty() && !name.empty() && name.front() != '[') context_.field_ += '.';
  context_.field_ += name;
}

// Cuts the path back to its length at construction, so scopes must end in reverse order.
LoadContext::FieldScope::~FieldScope() { context_.field_.resize(length_); }

GameObject* LoadContext::ResolvePath(const PathScope& scope, std::string_view path) const {
  if (scope.instanceRoot) {
    if (path == ".") return scope.instanceRoot;
    if (Transform* t = scope.instanceRoot->transform().Find(path)) return &t->gameObject();
    return nullptr;
  }
  if (!scope.roots) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : *scope.roots) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    // A miss below this root goes on to the next, since roots may share a name.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void LoadContext::RunFixups() {
  // A fixup may register more (a nested template's own references).
  for (std::size_t i = 0; i < fixups_.size(); ++i) {
    // Moved out first, because a fixup that calls Defer can reallocate the vector under the
    // running function.
    auto fixup = std::move(fixups_[i]);
    fixup();
  }
  fixups_.clear();
}

}  // namespace sr
