#pragma once
// How designer fields are read from YAML, one codec per field type. Each codec reports what
// is wrong with the node, naming the place, and leaves the field at its default.
//
// Supported: bool, integers, float, double, std::string, glm::vec2/3/4, glm::quat (Euler
// degrees), enums (a registered name or a number), LayerMask, std::vector<T>, std::optional<T>,
// Ref<GameObject>, Ref<Transform>, Ref<Component type> (paths, resolved after creation),
// std::shared_ptr<T> of records (inline maps) and resources (by name: assets, templates,
// clips), std::weak_ptr<T> of resources (by name, owned by the cache), DesignerEvent.

#include "platform/engine/designer_event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/engine/load_context.h"
#include "platform/engine/object.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "platform/engine/data_node.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace sr {

// Names of an enumeration's values, for data. Register with SR_ENUM beside the enum.
// Data gives a value by name or by number; a number must be one of the named values (for a set
// of flags, any combination of them).
class EnumNames {
 public:
  struct Table {
    std::string typeName;
    std::vector<std::pair<std::string, int>> names;
    bool flags = false;

    const int* Find(std::string_view name) const;
    bool Admits(long long number) const;
    std::string Expected() const;  ///< "Locked (0), Unlocked (1) or Cleared (2)"
  };
  static void Register(std::type_index type, std::string typeName, std::vector<std::pair<std::string, int>> names,
                       bool flags = false);
  static const Table* Find(std::type_index type);
};

template <class T, class = void>
struct FieldCodec;

// The deepest value a field may hold (lists in lists, records in records).
inline constexpr int kMaxValueDepth = 64;

// Reads a whole record or component (its registered fields) from a map node into `target`. The
// `type` key is the reader's; `ownKey`, when given, takes the keys it knows (a component's
// `enabled`) before they are looked up as fields.
void ReadRecordFields(const FieldList& type, void* target, const DataNode& node, LoadContext& context,
                      std::string_view typeName, const std::function<bool(const DataEntry&)>& ownKey = {});

// Creates and reads a record of a registered type (or a subtype named by a `type:` key).
std::shared_ptr<void> ReadRecord(const RecordType& declared, const DataNode& node, LoadContext& context);

// The named resource of a kind, through the engine of the load (null without one).
std::shared_ptr<void> LoadResourceByName(LoadContext& context, std::type_index type, const DataNode& name);

// A fixed argument of a designer call: a bool, a whole number, a number or text.
std::any ReadArgument(const DataNode& node);

// Reads a reference to a component or object: "Path/To/Object" or {object: path, component: Type}.
void ReadObjectReference(const DataNode& node, LoadContext& context,
                         std::function<void(GameObject*)> assign);

template <>
struct FieldCodec<bool> {
  static void Read(const DataNode& node, bool& value, LoadContext& context) {
    if (!node.As(value)) context.Error(node, "expected true or false");
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const DataNode& node, T& value, LoadContext& context) {
    T parsed{};
    bool read = false;
    if constexpr (std::is_floating_point_v<T>) {
      double number = 0;
      read = node.As(number);
      parsed = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      read = node.As(parsed);
    } else {
      int number = 0;
      read = node.As(number) && number >= static_cast<long long>(std::numeric_limits<T>::min()) &&
             static_cast<long long>(number) <= static_cast<long long>(std::numeric_limits<T>::max());
      parsed = static_cast<T>(number);
    }
    if (!read) {
      context.Error(node, std::is_integral_v<T> ? "expected a whole number" : "expected a number");
      return;
    }
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(parsed)) {
        context.Error(node, "expected a finite number");
        return;
      }
    }
    value = parsed;
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const DataNode& node, std::string& value, LoadContext& context) {
    if (node.IsNull()) {
      value.clear();
    } else if (!node.IsScalar()) {
      context.Error(node, "expected text");
    } else {
      value = node.Scalar();
    }
  }
};

template <int N>
struct VectorCodec {
  template <class V>
  static void Read(const DataNode& node, V& value, LoadContext& context) {
    if (!node.IsSequence() || node.size() != N) {
      context.Error(node, fmt::format("expected a list of {} numbers", N));
      return;
    }
    V parsed{};
    for (int i = 0; i < N; ++i) {
      float component = 0;
      if (!node[i].As(component) || !std::isfinite(component)) {
        context.Error(node[i], "expected a number");
        return;
      }
      parsed[i] = component;
    }
    value = parsed;
  }
};

template <> struct FieldCodec<glm::vec2> : VectorCodec<2> {};
template <> struct FieldCodec<glm::vec3> : VectorCodec<3> {};
template <> struct FieldCodec<glm::vec4> : VectorCodec<4> {};

template <>
struct FieldCodec<glm::quat> {
  static void Read(const DataNode& node, glm::quat& value, LoadContext& context);
};

template <>
struct FieldCodec<LayerMask> {
  static void Read(const DataNode& node, LayerMask& value, LoadContext& context);
};

// Reads an enumeration's value; false (with the error reported) when the node names none.
bool ReadEnumValue(const DataNode& node, std::type_index type, int& value, LoadContext& context);

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const DataNode& node, E& value, LoadContext& context) {
    int number = 0;
    if (ReadEnumValue(node, typeid(E), number, context)) value = static_cast<E>(number);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const DataNode& node, std::vector<T>& value, LoadContext& context) {
    if (node.IsNull()) {
      value.clear();
      return;
    }
    if (!node.IsSequence()) {
      context.Error(node, "expected a list");
      return;
    }
    // Element references resolve later and write into the elements: size the vector now.
    value.clear();
    value.resize(node.size());
    for (std::size_t i = 0; i < node.size(); ++i) {
      LoadContext::FieldScope scope(context, fmt::format("[{}]", i));
      if constexpr (std::is_same_v<T, bool>) {
        bool element = false;
        FieldCodec<bool>::Read(node[i], element, context);
        value[i] = element;
      } else {
        FieldCodec<T>::Read(node[i], value[i], context);
      }
    }
  }
};

template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(const DataNode& node, std::optional<T>& value, LoadContext& context) {
    if (node.IsNull()) {
      value.reset();
      return;
    }
    T inner{};
    FieldCodec<T>::Read(node, inner, context);
    value = std::move(inner);
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static void Read(const DataNode& node, Ref<GameObject>& value, LoadContext& context) {
    ReadObjectReference(node, context, [&value](GameObject* object) { value = Ref<GameObject>(object); });
  }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void Read(const DataNode& node, Ref<C>& value, LoadContext& context) {
    // The component is looked up on the named object once everything exists.
    ReadObjectReference(node, context, [&value, &context, node](GameObject* object) {
      if (!object) return;
      C* component = object->GetComponent<C>();
      if (!component) {
        context.Error(node, fmt::format("{} has no component of the required type", object->name()));
        return;
      }
      value = Ref<C>(component);
    });
  }
};

template <>
struct FieldCodec<DesignerEvent> {
  static void Read(const DataNode& node, DesignerEvent& value, LoadContext& context);
};

// Records are read inline; assets and other resources are named and loaded (shared) by name.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static void Read(const DataNode& node, std::shared_ptr<T>& value, LoadContext& context) {
    if (node.IsNull()) {
      value.reset();
      return;
    }
    using Plain = std::remove_const_t<T>;
    const RecordType* record = Registry::Get().FindRecord(typeid(Plain));
    if (node.IsScalar()) {
      if (auto loaded = LoadResourceByName(context, typeid(Plain), node)) value = std::static_pointer_cast<Plain>(loaded);
      return;
    }
    if (record && node.IsMap()) {
      if (auto created = ReadRecord(*record, node, context)) value = std::static_pointer_cast<Plain>(created);
      return;
    }
    context.Error(node, record ? "expected a name or a record" : "expected a name");
  }
};

// A non-owning reference to a resource named by the data: the resource cache keeps it alive,
// so resources that name each other in cycles (AI states) are still freed with the cache.
template <class T>
struct FieldCodec<std::weak_ptr<T>> {
  static void Read(const DataNode& node, std::weak_ptr<T>& value, LoadContext& context) {
    if (node.IsNull()) {
      value.reset();
      return;
    }
    if (!node.IsScalar()) {
      context.Error(node, "expected a name");
      return;
    }
    using Plain = std::remove_const_t<T>;
    if (auto loaded = LoadResourceByName(context, typeid(Plain), node)) value = std::static_pointer_cast<Plain>(loaded);
  }
};

// Checks a field's numbers against its declared limits; false when one is outside them (each
// reported, unless the field is lenient and this is not a data check).
template <class F, class = void>
struct FieldLimitCheck {
  static constexpr bool applies = false;
  static bool Check(const F&, const DataNode&, LoadContext&, const FieldLimits&) { return true; }
};

// check-data: the texture a field names is an image under assets/textures.
void CheckTextureExists(const std::string& name, const DataNode& at, LoadContext& context);

void ReportOutOfLimits(std::string_view shown, const DataNode& at, LoadContext& context, const FieldLimits& limits);

template <class N>
bool CheckNumberLimits(N value, const DataNode& at, LoadContext& context, const FieldLimits& limits) {
  if (limits.Admits(static_cast<double>(value))) return true;
  ReportOutOfLimits(fmt::to_string(value), at, context, limits);
  return false;
}

template <class F>
struct FieldLimitCheck<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
  static constexpr bool applies = true;
  static bool Check(const F& value, const DataNode& node, LoadContext& context, const FieldLimits& limits) {
    return CheckNumberLimits(value, node, context, limits);
  }
};

template <glm::length_t N, glm::qualifier Q>
struct FieldLimitCheck<glm::vec<N, float, Q>> {
  static constexpr bool applies = true;
  static bool Check(const glm::vec<N, float, Q>& value, const DataNode& node, LoadContext& context,
                    const FieldLimits& limits) {
    bool ok = true;
    for (glm::length_t i = 0; i < N; ++i) {
      ok = CheckNumberLimits(value[i], node[static_cast<std::size_t>(i)], context, limits) && ok;
    }
    return ok;
  }
};

template <class E>
struct FieldLimitCheck<std::vector<E>, std::enable_if_t<FieldLimitCheck<E>::applies>> {
  static constexpr bool applies = true;
  static bool Check(const std::vector<E>& value, const DataNode& node, LoadContext& context,
                    const FieldLimits& limits) {
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
      LoadContext::FieldScope scope(context, fmt::format("[{}]", i));
      ok = FieldLimitCheck<E>::Check(value[i], node[i], context, limits) && ok;
    }
    return ok;
  }
};

template <class E>
struct FieldLimitCheck<std::optional<E>, std::enable_if_t<FieldLimitCheck<E>::applies>> {
  static constexpr bool applies = true;
  static bool Check(const std::optional<E>& value, const DataNode& node, LoadContext& context,
                    const FieldLimits& limits) {
    return !value || FieldLimitCheck<E>::Check(*value, node, context, limits);
  }
};

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, F T::*member) {
  FieldInfo info;
  info.name = std::move(name);
  info.read = [member](void* target, const DataNode& node, LoadContext& context, const FieldInfo& field) {
    F& value = static_cast<T*>(target)->*member;
    if constexpr (FieldLimitCheck<F>::applies) {
      if (field.limits.any()) {
        F before = value;
        const std::size_t errors = context.errors().size();
        FieldCodec<F>::Read(node, value, context);
        if (context.errors().size() == errors && !FieldLimitCheck<F>::Check(value, node, context, field.limits) &&
            !field.limits.lenient) {
          value = std::move(before);
        }
        return;
      }
    }
    FieldCodec<F>::Read(node, value, context);
    if constexpr (std::is_same_v<F, std::string>) {
      if (field.names == FieldNames::Texture && context.checkingData) CheckTextureExists(value, node, context);
    }
  };
  list_.fields_.push_back(std::move(info));
  return *this;
}

}  // namespace sr

// Gives an enumeration's values names for data: SR_ENUM(Status, {"Locked", 0}, {"Unlocked", 1}).
#define SR_ENUM(Type, ...)                                                                    \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_enum_, Type) = [] {                \
    ::sr::EnumNames::Register(typeid(Type), #Type, {__VA_ARGS__});                            \
    return true;                                                                              \
  }()

// Names the single flags of a set of flags (and any handy combinations); a number may be any
// combination of them: SR_FLAGS(Constraints, {"None", 0}, {"FreezeX", 1}, {"FreezeY", 2}).
#define SR_FLAGS(Type, ...)                                                                   \
  [[maybe_unused]] static const bool SR_REGISTRY_CONCAT(sr_enum_, Type) = [] {                \
    ::sr::EnumNames::Register(typeid(Type), #Type, {__VA_ARGS__}, true);                      \
    return true;                                                                              \
  }()
