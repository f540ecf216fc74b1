#pragma once
// Writes [MS-NRBF] records, one call per record, appending to a byte vector. The writer
// knows the layout of each record, not the graph: the caller chooses ids and the order of
// records (save_codec.cpp does so exactly as the reference serializer does). After a class
// record, the caller writes the member values in member order: primitives of typed members
// with the raw value calls (Int32, Single, ...), every other member as a record.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "core/nrbf_format.h"

namespace sr::nrbf {

// A member's or array element's type as a class record or BinaryArray declares it.
struct TypeSpec {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive, PrimitiveArray
  std::string_view className;                     // SystemClass, Class
  std::int32_t libraryId = 0;                     // Class

  static constexpr TypeSpec Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
  static constexpr TypeSpec PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, 0}; }
  static constexpr TypeSpec String() { return {BinaryType::String, PrimitiveType::Null, {}, 0}; }
  static constexpr TypeSpec Object() { return {BinaryType::Object, PrimitiveType::Null, {}, 0}; }
  static constexpr TypeSpec SystemClass(std::string_view name) { return {BinaryType::SystemClass, PrimitiveType::Null, name, 0}; }
  static constexpr TypeSpec Class(std::string_view name, std::int32_t library) {
    return {BinaryType::Class, PrimitiveType::Null, name, library};
  }
};

struct MemberSpec {
  std::string_view name;
  TypeSpec type;
};

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  // Records.
  void Header(std::int32_t rootId, std::int32_t headerId = -1, std::int32_t major = 1, std::int32_t minor = 0);
  void Library(std::int32_t id, std::string_view name);
  void ClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const MemberSpec> members,
                                std::int32_t libraryId);
  void SystemClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const MemberSpec> members);
  void ClassWithMembers(std::int32_t id, std::string_view name, std::span<const std::string_view> members,
                        std::int32_t libraryId);
  void SystemClassWithMembers(std::int32_t id, std::string_view name, std::span<const std::string_view> members);
  void ClassWithId(std::int32_t id, std::int32_t metadataId);
  void ObjectString(std::int32_t id, std::string_view value);
  void MemberReference(std::int32_t id);
  void ObjectNull();
  void ObjectNullMultiple256(std::uint8_t count);
  void ObjectNullMultiple(std::int32_t count);
  // `count` consecutive null array elements the way the reference writes them: ObjectNull for
  // one, ObjectNullMultiple256 for up to 255, ObjectNullMultiple beyond. Nothing for 0.
  void NullRun(std::int32_t count);
  // A typed primitive; the caller then writes the value with the matching raw call.
  void MemberPrimitiveTyped(PrimitiveType type);
  // `lowerBounds` is written as given: one per dimension for the *Offset kinds, empty otherwise.
  void BinaryArray(std::int32_t id, BinaryArrayType arrayType, std::span<const std::int32_t> lengths,
                   std::span<const std::int32_t> lowerBounds, const TypeSpec& element);
  void ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type);
  void ArraySingleObject(std::int32_t id, std::int32_t length);
  void ArraySingleString(std::int32_t id, std::int32_t length);
  void MessageEnd();

  // Raw values (little-endian).
  void Byte(std::uint8_t v) { out_.push_back(v); }
  void Boolean(bool v) { out_.push_back(v ? 1 : 0); }
  void Int16(std::int16_t v) { Put(v); }
  void UInt16(std::uint16_t v) { Put(v); }
  void Int32(std::int32_t v) { Put(v); }
  void UInt32(std::uint32_t v) { Put(v); }
  void Int64(std::int64_t v) { Put(v); }
  void UInt64(std::uint64_t v) { Put(v); }
  void Single(float v) { Put(v); }
  void Double(double v) { Put(v); }
  void Int32s(std::span<const std::int32_t> values);
  // LengthPrefixedString: 7-bit-encoded byte length, then the bytes (UTF-8).
  void String(std::string_view s);
  void Raw(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

  std::vector<std::uint8_t>& bytes() { return out_; }

 private:
  template <class T>
  void Put(T v) {
    const size_t at = out_.size();
    out_.resize(at + sizeof v);
    std::memcpy(out_.data() + at, &v, sizeof v);  // our targets are little-endian, as the format
  }
  void Record(RecordType type) { out_.push_back(static_cast<std::uint8_t>(type)); }
  void TypeInfos(std::span<const MemberSpec> members);
  void AdditionalInfo(const TypeSpec& type);

  std::vector<std::uint8_t>& out_;
};

}  // namespace sr::nrbf
