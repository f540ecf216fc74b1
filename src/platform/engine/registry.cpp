/*
 * Keeps one description per C++ type and finds it by registered name or by type. Registration
 * first asks Claim whether the name and type are free to pair, then fills the slot that Component
 * or Record returns and enters it in the name index. Lookups of fields, operations and message
 * handlers start at a type and walk up its bases. ConvertArgument fits a loosely typed argument to
 * the parameter an operation or handler declares.
 */
#include "platform/engine/registry.h"

#include "platform/engine/game_object.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <cstdlib>

namespace sr {

// Built on first use, because registrations run from static initializers in several source files,
// whose relative order is not fixed.
Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

std::string TypeName(std::type_index type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type.name();
  // The demangler allocates its result with malloc, so it is freed here once copied; freeing null
  // is harmless when it failed.
  std::free(readable);
  return name;
}

// A taken type of void means the name is free. Registering Door as "Door" again passes;
// registering it as "Gate" afterwards finds the name free but the previous name different, and is
// recorded as a problem.
bool Registry::Claim(const char* kind, const std::string& name, std::type_index type, const std::string& previousName,
                     std::type_index taken) {
  if (taken != typeid(void) && taken != type) {
    problems_.push_back(fmt::format("{} name \"{}\" is registered twice: by {} and by {}", kind, name, TypeName(taken),
                                    TypeName(type)));
    return false;
  }
  if (!previousName.empty() && previousName != name) {
    problems_.push_back(fmt::format("{} type {} is registered under two names: \"{}\" and \"{}\"", kind,
                                    TypeName(type), previousName, name));
    return false;
  }
  return true;
}

// Creates an empty slot on first request, so a derived type can point at a base that has not
// registered yet; the base later fills the same object.
ComponentType& Registry::Component(std::type_index type) {
  auto& slot = components_[type];
  if (!slot) slot = std::make_unique<ComponentType>();
  return *slot;
}

RecordType& Registry::Record(std::type_index type) {
  auto& slot = records_[type];
  if (!slot) slot = std::make_unique<RecordType>();
  return *slot;
}

const ComponentType* Registry::FindComponent(std::string_view name) const {
  auto it = componentsByName_.find(name);
  return it == componentsByName_.end() ? nullptr : it->second;
}

const ComponentType* Registry::FindComponent(std::type_index type) const {
  auto it = components_.find(type);
  // A slot without a name was only requested as a base and never registered, so it counts as not
  // found.
  return it == components_.end() || it->second->name.empty() ? nullptr : it->second.get();
}

const RecordType* Registry::FindRecord(std::string_view name) const {
  auto it = recordsByName_.find(name);
  return it == recordsByName_.end() ? nullptr : it->second;
}

const RecordType* Registry::FindRecord(std::type_index type) const {
  auto it = records_.find(type);
  return it == records_.end() || it->second->name.empty() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> Registry::Components() const {
  std::vector<const ComponentType*> all;
  for (const auto& [name, type] : componentsByName_) all.push_back(type);
  return all;
}

// Searches the type's own fields before its base's, so a redeclared name hides the inherited one.
const FieldInfo* FieldList::FindField(std::string_view name) const {
  for (const FieldList* list = this; list; list = list->base_) {
    for (const FieldInfo& field : list->fields_) {
      if (field.name == name) return &field;
    }
  }
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view name) const {
  for (const ComponentType* type = this; type; type = type->base) {
    if (auto it = type->operations_.find(name); it != type->operations_.end()) return &it->second;
  }
  return nullptr;
}

// Appends to out without clearing it, the type's own handlers first and then each base's. Unlike
// FindOperation, a match does not end the walk. The pointers refer into the types' own tables.
void ComponentType::CollectHandlers(std::string_view message, std::vector<const MessageHandler*>& out) const {
  for (const ComponentType* type = this; type; type = type->base) {
    if (auto it = type->messages_.find(message); it != type->messages_.end()) {
      for (const MessageHandler& handler : it->second) out.push_back(&handler);
    }
  }
}

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* type = this; type; type = type->base) {
    // Comparing addresses is enough, since each C++ type has a single slot.
    if (type == &other) return true;
  }
  return false;
}

namespace {

// any_cast needs the exact stored type, so each is tried in turn. A float 2.7 becomes the int 2,
// and 0.5 becomes true; a non-arithmetic argument gives an empty result.
template <class To>
std::any FromArithmetic(const std::any& argument) {
  if (const auto* v = std::any_cast<float>(&argument)) return static_cast<To>(*v);
  if (const auto* v = std::any_cast<int>(&argument)) return static_cast<To>(*v);
  if (const auto* v = std::any_cast<double>(&argument)) return static_cast<To>(*v);
  if (const auto* v = std::any_cast<bool>(&argument)) return static_cast<To>(*v);
  return {};
}

}  // namespace

std::any ConvertArgument(const std::any& argument, std::type_index to) {
  if (!argument.has_value()) return {};
  if (std::type_index(argument.type()) == to) return argument;
  if (to == typeid(float)) return FromArithmetic<float>(argument);
  if (to == typeid(int)) return FromArithmetic<int>(argument);
  if (to == typeid(bool)) return FromArithmetic<bool>(argument);
  if (to == typeid(std::string)) {
    // Text passed as a literal is stored as a char pointer, which would not match a std::string
    // parameter.
    if (const auto* v = std::any_cast<const char*>(&argument)) return std::string(*v);
  }
  return {};
}

}  // namespace sr
