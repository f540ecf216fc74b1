#pragma once
// What the data loader, designer events, animation events, Invoke and UI bindings know about
// each component and record type: its name, how to create it, its designer fields (with the
// defaults its class gives them) and its public operations and message handlers. Each type
// declares this once, next to its class:
//
//   SR_COMPONENT(Door, Component) {
//     type.Field("openSpeed", &Door::openSpeed);   // seconds of game time
//     type.Operation("Open", &Door::Open);
//     type.Message("Damage", &Door::OnDamage);     // argument type taken from the handler
//   }
//
// Names are resolved when data is loaded or a call is scheduled, never per frame.

#include "platform/engine/component.h"

#include "platform/engine/data_node.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sr {

class LoadContext;

// The values a numeric field admits, declared beside the field: `.AtLeast(0)`, `.Above(0)`,
// `.Range(1, 179)`. They bound every number of the field (each element of a list, each axis of
// a vector). A value outside them is a data error naming file, line and field, and the field
// keeps its default; a lenient field (one its component repairs at run time, with a logged
// error) loads and is reported by check-data only.
struct FieldLimits {
  double min = 0;
  double max = 0;
  bool hasMin = false;
  bool hasMax = false;
  bool minExclusive = false;  ///< The value must lie above `min`, not at it.
  bool lenient = false;

  bool any() const { return hasMin || hasMax; }
  bool Admits(double value) const;
  std::string Describe() const;  ///< "0 or more", "above 0", "between 1 and 179"
};

// What a text field names, so check-data can make sure it exists.
enum class FieldNames : std::uint8_t { Nothing, Texture };

struct FieldInfo {
  std::string name;
  // Reads the node into the field of the instance at `target`; reports errors to the context.
  std::function<void(void* target, const DataNode& node, LoadContext& context, const FieldInfo& info)> read;
  FieldLimits limits;
  FieldNames names = FieldNames::Nothing;
};

struct OperationInfo {
  std::string name;
  std::type_index argument = typeid(void);  ///< typeid(void) for a parameterless operation.
  std::function<void(Component&, const std::any&)> call;
};

struct MessageHandler {
  std::type_index argument = typeid(void);  ///< typeid(void): called whatever the argument.
  std::function<void(Component&, const std::any&)> call;
};

// Converts an argument to what an operation or handler takes: the same type, or between the
// arithmetic types (an animation event's int to a float parameter, say). Empty when it cannot.
std::any ConvertArgument(const std::any& argument, std::type_index to);

// Fields shared by component, record and asset types.
class FieldList {
 public:
  // A rule over several fields, run once they are read; reports to the context.
  struct Rule {
    std::function<void(const void* target, const DataNode& node, LoadContext& context)> check;
    bool dataCheckOnly = false;  ///< Only check-data applies it; the game takes such data as it is.
  };

  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<Rule>& rules() const { return rules_; }
  const FieldInfo* FindField(std::string_view name) const;
  void SetBase(const FieldList* base) { base_ = base; }
  const FieldList* base() const { return base_; }

 protected:
  template <class T> friend class TypeBuilder;
  std::vector<FieldInfo> fields_;
  std::vector<Rule> rules_;
  const FieldList* base_ = nullptr;
};

class ComponentType : public FieldList {
 public:
  std::string name;
  const ComponentType* base = nullptr;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;  ///< Empty for abstract bases.
  PassMask passes = kAllPasses;  ///< The frame passes this type overrides.

  const OperationInfo* FindOperation(std::string_view name) const;
  // Handlers of this type and its bases for `message`.
  void CollectHandlers(std::string_view message, std::vector<const MessageHandler*>& out) const;
  bool IsA(const ComponentType& other) const;

 private:
  template <class T> friend class TypeBuilder;
  std::map<std::string, OperationInfo, std::less<>> operations_;
  std::map<std::string, std::vector<MessageHandler>, std::less<>> messages_;
};

// A plain designer record (read inline from data) or an asset (a named record, shared by
// reference and loaded by name).
class RecordType : public FieldList {
 public:
  std::string name;
  std::type_index cppType = typeid(void);
  bool isAsset = false;
  std::function<std::shared_ptr<void>()> create;
};

template <class T> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> {
  static constexpr int arity = sizeof...(A);
  using First = std::tuple_element_t<0, std::tuple<A..., void>>;
};

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(FieldList& list, ComponentType* component) : list_(list), component_(component) {}

  template <class F>
  TypeBuilder& Field(std::string name, F T::*member);

  // Limits of the field declared last.
  TypeBuilder& AtLeast(double min) { return Limit([&](FieldLimits& l) { l.min = min, l.hasMin = true; }); }
  TypeBuilder& Above(double min) {
    return Limit([&](FieldLimits& l) { l.min = min, l.hasMin = true, l.minExclusive = true; });
  }
  TypeBuilder& AtMost(double max) { return Limit([&](FieldLimits& l) { l.max = max, l.hasMax = true; }); }
  TypeBuilder& Range(double min, double max) { return AtLeast(min).AtMost(max); }
  // The component repairs out-of-range values at run time: they load, and check-data reports them.
  TypeBuilder& Lenient() { return Limit([](FieldLimits& l) { l.lenient = true; }); }
  // A rule over the fields once they are read: `check(const T&, const DataNode& node, LoadContext&)`.
  template <class F>
  TypeBuilder& Rule(F check) {
    return AddRule(std::move(check), false);
  }
  // A rule of the designer data that check-data applies; the game loads such data as it is.
  template <class F>
  TypeBuilder& DataCheckRule(F check) {
    return AddRule(std::move(check), true);
  }
  // The field declared last names a texture (under assets/textures, without extension).
  TypeBuilder& NamesTexture() {
    list_.fields_.back().names = FieldNames::Texture;
    return *this;
  }

  // A parameterless operation, or one taking a float, int, bool or text argument.
  template <class M>
  TypeBuilder& Operation(std::string name, M method) {
    static_assert(std::is_base_of_v<Component, T>, "operations belong to component types");
    OperationInfo info{std::move(name), typeid(void), {}};
    if constexpr (MemberTraits<M>::arity == 0) {
      info.call = [method](Component& c, const std::any&) { (static_cast<T&>(c).*method)(); };
    } else {
      using A = std::decay_t<typename MemberTraits<M>::First>;
      info.argument = typeid(A);
      info.call = [method](Component& c, const std::any& arg) {
        (static_cast<T&>(c).*method)(std::any_cast<const A&>(arg));
      };
    }
    auto key = info.name;
    component_->operations_[key] = std::move(info);
    return *this;
  }

  // A handler for a named message; its parameter type (if any) selects which arguments reach it.
  template <class M>
  TypeBuilder& Message(std::string name, M method) {
    static_assert(std::is_base_of_v<Component, T>, "messages are handled by component types");
    MessageHandler handler;
    if constexpr (MemberTraits<M>::arity == 0) {
      handler.call = [method](Component& c, const std::any&) { (static_cast<T&>(c).*method)(); };
    } else {
      using A = std::decay_t<typename MemberTraits<M>::First>;
      handler.argument = typeid(A);
      handler.call = [method](Component& c, const std::any& arg) {
        (static_cast<T&>(c).*method)(std::any_cast<const A&>(arg));
      };
    }
    component_->messages_[std::move(name)].push_back(std::move(handler));
    return *this;
  }

 private:
  template <class F>
  TypeBuilder& AddRule(F check, bool dataCheckOnly) {
    list_.rules_.push_back({[check](const void* target, const DataNode& node, LoadContext& context) {
                              check(*static_cast<const T*>(target), node, context);
                            },
                            dataCheckOnly});
    return *this;
  }
  template <class Edit>
  TypeBuilder& Limit(Edit edit) {
    edit(list_.fields_.back().limits);
    return *this;
  }

  FieldList& list_;
  ComponentType* component_;
};

class Registry {
 public:
  static Registry& Get();

  template <class T, class Base>
  bool RegisterComponent(std::string name, void (*declare)(TypeBuilder<T>&));
  template <class T, class Base = void>
  bool RegisterRecord(std::string name, bool isAsset, void (*declare)(TypeBuilder<T>&));

  // Registrations that cannot both stand: two C++ types under one name, or one type under two
  // names. One line each, naming both; empty when every registration is sound. The engine
  // refuses to start while there are any.
  const std::vector<std::string>& Problems() const { return problems_; }

  const ComponentType* FindComponent(std::string_view name) const;
  const ComponentType* FindComponent(std::type_index type) const;
  const RecordType* FindRecord(std::string_view name) const;
  const RecordType* FindRecord(std::type_index type) const;
  std::vector<const ComponentType*> Components() const;

 private:
  ComponentType& Component(std::type_index type);
  RecordType& Record(std::type_index type);
  // Records a conflict when `name` is taken by another type or `type` already has another name.
  // Answers whether the registration may go ahead.
  bool Claim(const char* kind, const std::string& name, std::type_index type, const std::string& previousName,
             std::type_index taken);

  std::map<std::type_index, std::unique_ptr<ComponentType>> components_;
  std::map<std::type_index, std::unique_ptr<RecordType>> records_;
  std::map<std::string, const ComponentType*, std::less<>> componentsByName_;
  std::map<std::string, const RecordType*, std::less<>> recordsByName_;
  std::vector<std::string> problems_;
};

// The C++ name of a type, readable ("sr::fps::Shooter").
std::string TypeName(std::type_index type);

template <class T, class Base>
bool Registry::RegisterComponent(std::string name, void (*declare)(TypeBuilder<T>&)) {
  static_assert(std::is_base_of_v<sr::Component, T>);
  {
    auto taken = componentsByName_.find(name);
    const ComponentType* existing = components_.count(typeid(T)) ? components_.at(typeid(T)).get() : nullptr;
    if (!Claim("component", name, typeid(T), existing ? existing->name : std::string(),
               taken == componentsByName_.end() ? std::type_index(typeid(void)) : taken->second->cppType)) {
      return false;
    }
  }
  ComponentType& type = Component(typeid(T));
  type.name = name;
  type.cppType = typeid(T);
  type.passes = PassesOf<T>();
  if constexpr (!std::is_same_v<Base, sr::Component>) {
    type.base = &Component(typeid(Base));
    type.SetBase(type.base);
  }
  if constexpr (!std::is_abstract_v<T>) {
    type.create = [] { return std::unique_ptr<sr::Component>(new T()); };
  }
  componentsByName_[std::move(name)] = &type;
  TypeBuilder<T> builder(type, &type);
  declare(builder);
  return true;
}

template <class T, class Base>
bool Registry::RegisterRecord(std::string name, bool isAsset, void (*declare)(TypeBuilder<T>&)) {
  {
    auto taken = recordsByName_.find(name);
    const RecordType* existing = records_.count(typeid(T)) ? records_.at(typeid(T)).get() : nullptr;
    if (!Claim(isAsset ? "asset" : "record", name, typeid(T), existing ? existing->name : std::string(),
               taken == recordsByName_.end() ? std::type_index(typeid(void)) : taken->second->cppType)) {
      return false;
    }
  }
  RecordType& type = Record(typeid(T));
  type.name = name;
  type.cppType = typeid(T);
  type.isAsset = isAsset;
  if constexpr (!std::is_void_v<Base>) type.SetBase(&Record(typeid(Base)));
  if constexpr (!std::is_abstract_v<T>) {
    type.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }
  recordsByName_[std::move(name)] = &type;
  TypeBuilder<T> builder(type, nullptr);
  declare(builder);
  return true;
}

}  // namespace sr

#define SR_REGISTRY_CONCAT_(a, b) a##b
#define SR_REGISTRY_CONCAT(a, b) SR_REGISTRY_CONCAT_(a, b)

// Declares a component type; the block that follows fills in its fields and operations.
#define SR_COMPONENT(Type, Base)                                                                \
  static void SR_REGISTRY_CONCAT(sr_declare_, Type)(::sr::TypeBuilder<Type> & type);           \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Type) =                \
      ::sr::Registry::Get().RegisterComponent<Type, Base>(#Type, &SR_REGISTRY_CONCAT(sr_declare_, Type)); \
  static void SR_REGISTRY_CONCAT(sr_declare_, Type)([[maybe_unused]] ::sr::TypeBuilder<Type> & type)

// Declares a record type read inline from data (a level, a weapon entry, a variable).
#define SR_RECORD(Type, ...)                                                                    \
  static void SR_REGISTRY_CONCAT(sr_declare_, Type)(::sr::TypeBuilder<Type> & type);           \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Type) =                \
      ::sr::Registry::Get().RegisterRecord<Type __VA_OPT__(,) __VA_ARGS__>(#Type, false, &SR_REGISTRY_CONCAT(sr_declare_, Type)); \
  static void SR_REGISTRY_CONCAT(sr_declare_, Type)([[maybe_unused]] ::sr::TypeBuilder<Type> & type)

// Declares an asset type: a named record in data/assets, shared by reference, loaded by name.
#define SR_ASSET(Type, ...)                                                                     \
  static void SR_REGISTRY_CONCAT(sr_declare_, Type)(::sr::TypeBuilder<Type> & type);           \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_registered_, Type) =                \
      ::sr::Registry::Get().RegisterRecord<Type __VA_OPT__(,) __VA_ARGS__>(#Type, true, &SR_REGISTRY_CONCAT(sr_declare_, Type)); \
  static void SR_REGISTRY_CONCAT(sr_declare_, Type)([[maybe_unused]] ::sr::TypeBuilder<Type> & type)

// Field codecs complete TypeBuilder::Field.
#include "platform/engine/field_codec.h"
