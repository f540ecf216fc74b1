/*
 * Turns parsed data nodes into the values of fields: enumerations, rotations, layer masks,
 * references, records and lists of designer calls. Problems in the data are reported to the
 * LoadContext, so one load can gather many of them. Readers of single values mostly leave the
 * target untouched when they fail. Object references and the targets of designer calls wait until
 * the objects exist, so the storage they fill must still be there then. Enumeration names have to
 * be registered before a field of that type is read.
 */
#include "platform/engine/field_codec.h"

#include "platform/engine/designer_call.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/template.h"

#include <map>

namespace sr {
namespace {

// Built on first call, so a registration made while another file's statics are being initialized
// finds it ready. Map nodes do not move, so a table pointer handed out stays valid as further
// types are added.
std::map<std::type_index, EnumNames::Table>& EnumTable() {
  static std::map<std::type_index, EnumNames::Table> table;
  return table;
}

}  // namespace

// Picks the type from the text alone, as no declared type is at hand: 2 is held as an int even
// where a float is wanted, so whoever unpacks the result must allow for that. Anything but a
// scalar gives an empty any.
std::any ReadArgument(const DataNode& node) {
  if (!node.IsScalar()) return {};
  bool b = false;
  int i = 0;
  float f = 0;
  // Only these two spellings count as booleans; other words the parser might take for one go on to
  // the later cases.
  if ((node.Scalar() == "true" || node.Scalar() == "false") && node.As(b)) return b;
  if (node.As(i)) return i;
  if (node.As(f)) return f;
  return node.Scalar();
}

void EnumNames::Register(std::type_index type, std::string typeName, std::vector<std::pair<std::string, int>> names,
                         bool flags) {
  // Registering a type again replaces its table.
  EnumTable()[type] = {std::move(typeName), std::move(names), flags};
}

const EnumNames::Table* EnumNames::Find(std::type_index type) {
  auto it = EnumTable().find(type);
  return it == EnumTable().end() ? nullptr : &it->second;
}

// Returns a pointer so that a name whose value is 0 differs from an unknown name. With duplicate
// names the first wins.
const int* EnumNames::Table::Find(std::string_view name) const {
  for (const auto& entry : names) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

bool EnumNames::Table::Admits(long long number) const {
  // For flags 1, 2 and 4 the union is 7: 5 passes, while 8 leaves a bit outside it and fails. Zero
  // passes even when no name stands for it.
  if (flags) {
    long long all = 0;
    for (const auto& entry : names) all |= entry.second;
    return number >= 0 && (number & ~all) == 0;
  }
  for (const auto& entry : names) {
    if (entry.second == number) return true;
  }
  return false;
}

std::string EnumNames::Table::Expected() const {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names read as "A (0), B (1) or C (2)".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += fmt::format("{} ({})", names[i].first, names[i].second);
  }
  return text;
}

// Writes the value only when it returns true; each false return has reported exactly one error.
bool ReadEnumValue(const DataNode& node, std::type_index type, int& value, LoadContext& context) {
  const EnumNames::Table* table = EnumNames::Find(type);
  if (!node.IsScalar()) {
    context.Error(node, table ? fmt::format("expected one of {}", table->Expected()) : "expected a name or a number");
    return false;
  }
  if (!table) {
    // An enumeration without names: no number can be checked, so none is taken.
    context.Error(node, "this field's values have no names registered, so data cannot set it");
    return false;
  }
  // Names go before numbers, so a registered name that looks like a number is taken as the name.
  if (const int* named = table->Find(node.Scalar())) {
    value = *named;
    return true;
  }
  int number = 0;
  if (node.As(number)) {
    if (table->Admits(number)) {
      value = number;
      return true;
    }
    context.Error(node, table->flags ? fmt::format("{} is not a combination of the flags of {}: {}", number,
                                                   table->typeName, table->Expected())
                                     : fmt::format("{} is not a value of {}: expected {}", number, table->typeName,
                                                   table->Expected()));
    return false;
  }
  context.Error(node, fmt::format("unknown value '{}' of {}: expected {}", node.Scalar(), table->typeName,
                                  table->Expected()));
  return false;
}

bool FieldLimits::Admits(double value) const {
  // The comparisons are negated so that NaN, which compares false with everything, fails any limit
  // that is set. Turning them round would let it in.
  if (hasMin && (minExclusive ? !(value > min) : !(value >= min))) return false;
  if (hasMax && !(value <= max)) return false;
  return true;
}

std::string FieldLimits::Describe() const {
  if (hasMin && hasMax) {
    return minExclusive ? fmt::format("above {} and at most {}", min, max) : fmt::format("between {} and {}", min, max);
  }
  if (hasMin) return minExclusive ? fmt::format("above {}", min) : fmt::format("{} or more", min);
  if (hasMax) return fmt::format("{} or less", max);
  return "any number";
}

// An empty name means no texture and passes; without an engine there is no data folder to look in,
// so nothing is checked.
void CheckTextureExists(const std::string& name, const DataNode& at, LoadContext& context) {
  if (name.empty() || !context.engine()) return;
  if (!Resources::IsValidName(name)) {
    context.Error(at, fmt::format("'{}' is not a valid texture name", name));
    return;
  }
  // With an error code the query does not throw; a file that cannot be examined counts as missing.
  std::error_code error;
  const std::filesystem::path file =
      context.engine()->options().gameDataDir / ".." / "assets" / "textures" / (name + ".png");
  if (!std::filesystem::is_regular_file(file, error)) {
    context.Error(at, fmt::format("no texture '{}' (assets/textures/{}.png)", name, name));
  }
}

void ReportOutOfLimits(std::string_view shown, const DataNode& at, LoadContext& context, const FieldLimits& limits) {
  // Lenient limits are reported only during a data check, strict ones on every load.
  if (!limits.lenient || context.checkingData) context.Error(at, fmt::format("must be {}, got {}", limits.Describe(), shown));
}

void FieldCodec<glm::quat>::Read(const DataNode& node, glm::quat& value, LoadContext& context) {
  glm::vec3 euler(0.0f);
  // The vector codec returns nothing, so a grown error count is the sign that it failed; the old
  // rotation is then kept.
  const std::size_t errors = context.errors().size();
  FieldCodec<glm::vec3>::Read(node, euler, context);
  if (context.errors().size() == errors) value = math::QuatFromEuler(euler);
}

namespace {

// A list of layer names or numbers, as a mask; false (with the error given) on a bad entry.
bool ReadLayerList(const DataNode& node, LayerMask& mask, LoadContext& context) {
  // Layers are added to the mask as they are read, so after a false return it may hold part of the
  // list and must be dropped.
  if (!node.IsSequence()) {
    context.Error(node, "expected a list of layer names or numbers");
    return false;
  }
  for (const auto& entry : node) {
    const int layer = entry.IsScalar() ? LayerMask::NameToLayer(entry.Scalar()) : -1;
    if (layer < 0) {
      context.Error(entry, "expected a layer name or a number from 0 to 31");
      return false;
    }
    mask |= LayerMask::Of({layer});
  }
  return true;
}

}  // namespace

// A mask is a list of layers (`[Enemy, Default]`), one layer by name, the 32 bits as a number,
// or every layer but some (`{allBut: [Ignore Raycast, Trigger]}`).
void FieldCodec<LayerMask>::Read(const DataNode& node, LayerMask& value, LoadContext& context) {
  if (node.IsScalar()) {
    std::uint32_t bits = 0;
    // The number is tried first: a plain 5 is the bit pattern 101, not layer 5. To name a layer by
    // number, put it in a list.
    if (node.As(bits)) {
      value.value = bits;
      return;
    }
    const int layer = LayerMask::NameToLayer(node.Scalar());
    if (layer >= 0) {
      value = LayerMask::Of({layer});
      return;
    }
  } else if (node.IsSequence()) {
    LayerMask mask;
    // A failed list has already reported its error, hence the return without reaching the general
    // one below.
    if (ReadLayerList(node, mask, context)) value = mask;
    return;
  } else if (node.IsMap()) {
    const DataNode except = node["allBut"];
    // Any key beside allBut makes the whole map an error instead of being ignored.
    if (except && node.size() == 1) {
      LayerMask mask;
      if (ReadLayerList(except, mask, context)) value = ~mask;
      return;
    }
  } else if (node.IsNull()) {
    value = {};
    return;
  }
  context.Error(node, "expected a layer mask: a list of layer names or numbers, or {allBut: [layers]}");
}

// The result is untyped: the caller must cast it back to the type it asked for. Without an engine
// it is null and no error is given.
std::shared_ptr<void> LoadResourceByName(LoadContext& context, std::type_index type, const DataNode& name) {
  if (!context.engine()) return nullptr;
  if (type == typeid(Template)) return context.engine()->resources().LoadTemplate(name.Scalar(), &context, name);
  return context.engine()->resources().Load<void>(name.Scalar(), &context, name, type);
}

void ReadObjectReference(const DataNode& node, LoadContext& context, std::function<void(GameObject*)> assign) {
  if (node.IsNull()) return;
  std::string path;
  if (node.IsScalar()) {
    path = node.Scalar();
  } else if (node.IsMap()) {
    // An unknown key is reported, but the reference is still read. The component key is let
    // through without being used here.
    for (const auto& entry : node) {
      const std::string key = entry.first.Scalar();
      if (key != "object" && key != "component") context.Error(entry.first, fmt::format("unknown key '{}' of a reference", key));
    }
    if (node["object"]) {
      if (!node["object"].IsScalar()) {
        context.Error(node["object"], "expected an object path");
        return;
      }
      path = node["object"].Scalar();
    }
  } else {
    context.Error(node, "expected an object path or {object: path, component: Type}");
    return;
  }
  // Copied now because the context will have moved on to other objects and files by the time the
  // deferred step runs. The context itself is held by reference and must outlive that step.
  const LoadContext::PathScope scope = context.scope();
  GameObject* self = context.self;
  const std::string field = context.fieldPath();
  const std::string file = context.file();
  context.Defer([&context, scope, self, path, node, field, file, assign = std::move(assign)] {
    // An empty path, as from a map without an object key, means the object being read at the time.
    GameObject* target = path.empty() ? self : context.ResolvePath(scope, path);
    if (!target) {
      // Puts back the file and field of the reference while the error is reported, so the message
      // points at the data that holds it.
      const std::string outer = context.SwapFile(file);
      LoadContext::FieldScope named(context, field);
      context.Error(node, fmt::format("reference to nothing: no object at '{}'", path));
      context.SwapFile(outer);
      return;
    }
    assign(target);
  });
}

void ReadRecordFields(const FieldList& type, void* target, const DataNode& node, LoadContext& context,
                      std::string_view typeName, const std::function<bool(const DataEntry&)>& ownKey) {
  for (const auto& entry : node) {
    const std::string& key = entry.first.Scalar();
    if (key == "type") continue;
    // The caller gets first claim on a key, ahead of the field lookup, and so can accept keys that
    // are no fields.
    if (ownKey && ownKey(entry)) continue;
    const FieldInfo* info = type.FindField(key);
    if (!info) {
      context.Error(entry.first, fmt::format("unknown field '{}' of {}", key, typeName));
      continue;
    }
    LoadContext::FieldScope scope(context, key);
    if (entry.second.height() > kMaxValueDepth) {
      // Field codecs recurse into lists and records: refuse what could run the stack out.
      context.Error(entry.second, fmt::format("a value nested deeper than {} levels", kMaxValueDepth));
      continue;
    }
    info->read(target, entry.second, context, *info);
  }
  // Rules run after all the fields, so they can compare one with another, and from the most
  // derived list down to its bases. They run even if a field failed to read, and must cope with
  // values left at their defaults.
  for (const FieldList* list = &type; list; list = list->base()) {
    for (const FieldList::Rule& rule : list->rules()) {
      if (!rule.dataCheckOnly || context.checkingData) rule.check(target, node, context);
    }
  }
}

std::shared_ptr<void> ReadRecord(const RecordType& declared, const DataNode& node, LoadContext& context) {
  const RecordType* type = &declared;
  if (const DataNode named = node["type"]) {
    const RecordType* sub = named.IsScalar() ? Registry::Get().FindRecord(named.Scalar()) : nullptr;
    if (!sub) {
      context.Error(named, fmt::format("unknown record type '{}'", named.IsScalar() ? named.Scalar() : ""));
      return nullptr;
    }
    // A subtype's fields list ends in the declared type's.
    bool derived = false;
    // Compares addresses along the chain of bases; naming the declared type itself also passes.
    for (const FieldList* list = sub; list; list = list->base()) derived = derived || list == &declared;
    if (!derived) {
      context.Error(named, fmt::format("{} is not a kind of {}", sub->name, declared.name));
      return nullptr;
    }
    type = sub;
  }
  if (!type->create) {
    context.Error(node, fmt::format("{} cannot be created from data", type->name));
    return nullptr;
  }
  std::shared_ptr<void> record = type->create();
  // Errors in fields do not discard the record; null is returned only when its type is unusable.
  ReadRecordFields(*type, record.get(), node, context, type->name);
  return record;
}

void FieldCodec<DesignerEvent>::Read(const DataNode& node, DesignerEvent& value, LoadContext& context) {
  // Cleared first, so calls from an earlier read do not pile up and bad data leaves an empty
  // event.
  value = DesignerEvent();
  if (node.IsNull()) return;
  if (!node.IsSequence()) {
    context.Error(node, "expected a list of calls");
    return;
  }
  for (std::size_t i = 0; i < node.size(); ++i) {
    LoadContext::FieldScope scope(context, fmt::format("[{}]", i));
    DesignerCallSpec spec;
    // A bad call is skipped and the rest are kept, so positions can differ: if entry 0 fails,
    // entry 1 becomes call 0. That is why the index below comes from the event, not from i.
    if (!ReadDesignerCall(node[i], {}, context, spec)) continue;
    DesignerEvent::Call call;
    call.operation = spec.info;
    call.argument = spec.argument;
    value.Add(std::move(call));
    // The target is filled in once every object exists.
    const std::size_t index = value.calls().size() - 1;
    // Captures the index, as adding later calls may move the earlier ones. The event itself is
    // captured by reference and must stay where it is until the binding runs.
    BindDesignerCall(spec, node[i], context, [&value, index](GameObject* object, Component* component) {
      if (index >= value.calls().size()) return;
      value.calls()[index].object = Ref<GameObject>(object);
      if (component) value.calls()[index].component = Ref<Component>(component);
    });
  }
}

}  // namespace sr
