/*
 * Turns ids of a read object graph into its objects and libraries, and classifies and decodes the
 * format's type codes and values. BuildIndex runs once the vectors are filled and records each
 * id's position in them; Find and FindLibrary then search those indexes and return pointers into
 * the vectors. Adding, removing or reordering objects or libraries afterwards makes the indexes
 * stale until BuildIndex runs again. The Name functions also serve as the test for known codes.
 */
#include "core/nrbf_document.h"

#include <algorithm>
#include <cstring>

namespace sr::nrbf {

std::string_view Name(RecordType type) {
  switch (type) {
    case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
    case RecordType::ClassWithId: return "ClassWithId";
    case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::ClassWithMembers: return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString: return "BinaryObjectString";
    case RecordType::BinaryArray: return "BinaryArray";
    case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::MemberReference: return "MemberReference";
    case RecordType::ObjectNull: return "ObjectNull";
    case RecordType::MessageEnd: return "MessageEnd";
    case RecordType::BinaryLibrary: return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject: return "ArraySingleObject";
    case RecordType::ArraySingleString: return "ArraySingleString";
    case RecordType::MethodCall: return "MethodCall";
    case RecordType::MethodReturn: return "MethodReturn";
  }
  // Reached when the enum holds a number with no enumerator, as a cast from a raw byte can give;
  // IsKnown depends on this exact text.
  return "?";
}

std::string_view Name(BinaryType type) {
  switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
  }
  return "?";
}

std::string_view Name(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  return "?";
}

// True for the types whose value is carried as data; Null, String and unlisted codes give false.
bool IsValuePrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::Double:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::SByte:
    case PrimitiveType::Single:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: return true;
    case PrimitiveType::Null:
    case PrimitiveType::String: return false;
  }
  return false;
}

// Known means that Name has a case for the code, so an enumerator added without one there is
// treated as unknown.
bool IsKnown(RecordType type) { return Name(type) != "?"; }
bool IsKnown(BinaryType type) { return Name(type) != "?"; }

// Size in bytes of a value whose width never varies. 0 means there is no such width: Char,
// Decimal, Null, String and unlisted codes.
int FixedSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// Reinterprets the low 32 bits rather than converting the number: bits 0x3FC00000 give 1.5. The
// kind and type are not checked, so the caller tests them first, for instance with Is.
float Value::AsSingle() const {
  auto b = static_cast<std::uint32_t>(bits);
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

double Value::AsDouble() const {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Linear search by exact, case-sensitive name; the first match wins if a name occurs twice.
int ClassLayout::FindMember(std::string_view member) const {
  for (size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] == member) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Binary search over (id, position) pairs, which must be sorted by id. Returns the pair itself, or
// null when the id is absent or the index is empty.
template <class Index>
const typename Index::value_type* Lookup(const Index& index, std::int32_t id) {
  auto it = std::lower_bound(index.begin(), index.end(), id, [](const auto& e, std::int32_t k) { return e.first < k; });
  return it != index.end() && it->first == id ? &*it : nullptr;
}

}  // namespace

// Marks a slot of the dense table whose id belongs to no object; it can never be a real position
// there.
constexpr std::uint32_t kNoObject = UINT32_MAX;

const Object* Document::Find(std::int32_t id) const {
  if (dense_) {
    // The subtraction is done in 64 bits because it can leave the 32-bit range: id 2147483647 with
    // base -1 gives 2147483648.
    const std::int64_t k = static_cast<std::int64_t>(id) - denseBase_;
    if (k < 0 || k >= static_cast<std::int64_t>(denseIndex_.size())) return nullptr;
    const std::uint32_t i = denseIndex_[static_cast<size_t>(k)];
    return i == kNoObject ? nullptr : &objects[i];
  }
  const auto* e = Lookup(index_, id);
  return e ? &objects[e->second] : nullptr;
}

const Library* Document::FindLibrary(std::int32_t id) const {
  const auto* e = Lookup(libraryIndex_, id);
  return e ? &libraries[e->second] : nullptr;
}

// Cuts at the first comma, or keeps the whole name when there is none, since substr accepts npos
// as a length. Then strips spaces only, so " Foo , Version=1" gives "Foo". The result is a view
// into the argument and must not outlive it.
std::string_view Document::SimpleName(std::string_view libraryName) {
  std::string_view name = libraryName.substr(0, libraryName.find(','));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  return name;
}

// Rebuilds both indexes from scratch. When a duplicate id is returned the work stops midway, so
// lookups are not to be relied on after that; a duplicate library id returns before the object
// index is touched.
std::optional<std::int32_t> Document::BuildIndex() {
  const auto build = [](auto& index, const auto& items) -> std::optional<std::int32_t> {
    index.clear();
    index.reserve(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) index.emplace_back(items[i].id, i);
    // Pairs sort by id first, which Lookup needs and which puts equal ids side by side for the
    // duplicate check below.
    std::sort(index.begin(), index.end());
    for (size_t i = 1; i < index.size(); ++i) {
      if (index[i].first == index[i - 1].first) return index[i].first;
    }
    return std::nullopt;
  };
  if (auto dup = build(libraryIndex_, libraries)) return dup;
  dense_ = false;
  denseIndex_.clear();
  index_.clear();
  // With no objects, the cleared sorted index stays in use and Find returns null for every id.
  if (objects.empty()) return std::nullopt;
  // Held in 64 bits because the distance between two 32-bit ids can exceed the 32-bit range.
  std::int64_t low = objects[0].id, high = objects[0].id;
  for (const Object& o : objects) {
    low = std::min<std::int64_t>(low, o.id);
    high = std::max<std::int64_t>(high, o.id);
  }
  // A table no larger than a few entries per object: its size is bounded by the input's.
  if (high - low < 4 * static_cast<std::int64_t>(objects.size()) + 64) {
    // Example: ids -1, 1, 2 and 3 span 4, below 4·4 + 64 = 80, so the table gets 5 slots from base
    // -1, and the slot of id 0 stays kNoObject. Two objects with ids 1 and 1000 span 999, not
    // below 72, and use the sorted pairs instead.
    dense_ = true;
    denseBase_ = low;
    denseIndex_.assign(static_cast<size_t>(high - low + 1), kNoObject);
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
      std::uint32_t& slot = denseIndex_[static_cast<size_t>(objects[i].id - low)];
      // A slot already taken means an earlier object has the same id, so no sorting is needed to
      // find duplicates here.
      if (slot != kNoObject) return objects[i].id;
      slot = i;
    }
    return std::nullopt;
  }
  return build(index_, objects);
}

}  // namespace sr::nrbf
