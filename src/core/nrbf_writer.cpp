/*
 * Builds a stream by appending records to the end of out_, field by field in the order the reader
 * expects. The methods that open a class or an array write only its description; the caller adds
 * the values straight after it, in member or element order. Ids, counts and the order of records
 * are the caller's to keep right, from Header first to MessageEnd last.
 */
#include "core/nrbf_writer.h"

#include <cstring>

namespace sr::nrbf {

// Copies the values as they lie in memory, which is the format's byte order on a little-endian
// machine. The test for empty keeps a possibly null pointer away from memcpy.
void Writer::Int32s(std::span<const std::int32_t> values) {
  const size_t at = out_.size();
  out_.resize(at + values.size_bytes());
  if (!values.empty()) std::memcpy(out_.data() + at, values.data(), values.size_bytes());
}

// Writes the byte length seven bits at a time, lowest first, with the top bit set while more
// follow: 300 becomes 0xAC 0x02. The loop tests at its end, so an empty string still gets its one
// length byte, 0.
void Writer::String(std::string_view s) {
  auto n = static_cast<std::uint32_t>(s.size());
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    out_.push_back(n ? (b | 0x80) : b);
  } while (n);
  out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::Header(std::int32_t rootId, std::int32_t headerId, std::int32_t major, std::int32_t minor) {
  Record(RecordType::SerializedStreamHeader);
  Int32(rootId);
  Int32(headerId);
  Int32(major);
  Int32(minor);
}

void Writer::Library(std::int32_t id, std::string_view name) {
  Record(RecordType::BinaryLibrary);
  Int32(id);
  String(name);
}

void Writer::AdditionalInfo(const TypeSpec& type) {
  switch (type.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(type.primitive)); break;
    case BinaryType::SystemClass: String(type.className); break;
    case BinaryType::Class:
      String(type.className);
      Int32(type.libraryId);
      break;
    default: break;
  }
}

// Two passes, as the reader takes all the kinds before any additional information.
void Writer::TypeInfos(std::span<const MemberSpec> members) {
  for (const MemberSpec& m : members) Byte(static_cast<std::uint8_t>(m.type.binaryType));
  for (const MemberSpec& m : members) AdditionalInfo(m.type);
}

void Writer::ClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const MemberSpec> members,
                                      std::int32_t libraryId) {
  Record(RecordType::ClassWithMembersAndTypes);
  Int32(id);
  String(name);
  Int32(static_cast<std::int32_t>(members.size()));
  for (const MemberSpec& m : members) String(m.name);
  TypeInfos(members);
  Int32(libraryId);
}

void Writer::SystemClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const MemberSpec> members) {
  Record(RecordType::SystemClassWithMembersAndTypes);
  Int32(id);
  String(name);
  Int32(static_cast<std::int32_t>(members.size()));
  for (const MemberSpec& m : members) String(m.name);
  TypeInfos(members);
}

// Without member types the reader expects a record for each value, so a primitive member needs
// MemberPrimitiveTyped in front of it.
void Writer::ClassWithMembers(std::int32_t id, std::string_view name, std::span<const std::string_view> members,
                              std::int32_t libraryId) {
  Record(RecordType::ClassWithMembers);
  Int32(id);
  String(name);
  Int32(static_cast<std::int32_t>(members.size()));
  for (std::string_view m : members) String(m);
  Int32(libraryId);
}

void Writer::SystemClassWithMembers(std::int32_t id, std::string_view name, std::span<const std::string_view> members) {
  Record(RecordType::SystemClassWithMembers);
  Int32(id);
  String(name);
  Int32(static_cast<std::int32_t>(members.size()));
  for (std::string_view m : members) String(m);
}

// The metadata id must be that of an earlier object written with a full class record.
void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
  Record(RecordType::ClassWithId);
  Int32(id);
  Int32(metadataId);
}

void Writer::ObjectString(std::int32_t id, std::string_view value) {
  Record(RecordType::BinaryObjectString);
  Int32(id);
  String(value);
}

void Writer::MemberReference(std::int32_t id) {
  Record(RecordType::MemberReference);
  Int32(id);
}

void Writer::ObjectNull() { Record(RecordType::ObjectNull); }

void Writer::ObjectNullMultiple256(std::uint8_t count) {
  Record(RecordType::ObjectNullMultiple256);
  Byte(count);
}

void Writer::ObjectNullMultiple(std::int32_t count) {
  Record(RecordType::ObjectNullMultiple);
  Int32(count);
}

// Picks the shortest form: 1 gives ObjectNull, 2 to 255 a one-byte count, 256 and up a four-byte
// count. From 2 on it fits only in arrays, since the reader refuses runs among class members.
void Writer::NullRun(std::int32_t count) {
  if (count <= 0) return;
  if (count == 1) {
    ObjectNull();
  } else if (count < 256) {
    ObjectNullMultiple256(static_cast<std::uint8_t>(count));
  } else {
    ObjectNullMultiple(count);
  }
}

void Writer::MemberPrimitiveTyped(PrimitiveType type) {
  Record(RecordType::MemberPrimitiveTyped);
  Byte(static_cast<std::uint8_t>(type));
}

// The rank is taken from lengths alone. For the offset kinds lowerBounds must have one entry per
// length, and for the others it must be empty, or the reader would take the bounds for the element
// type.
void Writer::BinaryArray(std::int32_t id, BinaryArrayType arrayType, std::span<const std::int32_t> lengths,
                         std::span<const std::int32_t> lowerBounds, const TypeSpec& element) {
  Record(RecordType::BinaryArray);
  Int32(id);
  Byte(static_cast<std::uint8_t>(arrayType));
  Int32(static_cast<std::int32_t>(lengths.size()));
  Int32s(lengths);
  Int32s(lowerBounds);
  Byte(static_cast<std::uint8_t>(element.binaryType));
  AdditionalInfo(element);
}

void Writer::ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(id);
  Int32(length);
  Byte(static_cast<std::uint8_t>(type));
}

// The length counts elements, not records: a run of 5 nulls fills 5 of them.
void Writer::ArraySingleObject(std::int32_t id, std::int32_t length) {
  Record(RecordType::ArraySingleObject);
  Int32(id);
  Int32(length);
}

void Writer::ArraySingleString(std::int32_t id, std::int32_t length) {
  Record(RecordType::ArraySingleString);
  Int32(id);
  Int32(length);
}

void Writer::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace sr::nrbf
