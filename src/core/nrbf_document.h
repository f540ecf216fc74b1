#pragma once
// An [MS-NRBF] object graph as read from a stream (nrbf_reader.h): every object of the stream
// by its id, with the class layouts, libraries and member values, and references between
// objects kept as ids. Nothing here assumes a particular application's classes.
//
// Objects written nested inside a member (value types such as enumerations) are objects of the
// graph like the others; the member holding one refers to it by its id.
//
// Memory is bounded by the stream's size: a run of nulls in an array is kept as one NullRun
// value, however long the run.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/nrbf_format.h"

namespace sr::nrbf {

// The type of one member or of an array's elements (MemberTypeInfo, 2.3.1.2).
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
  std::string className;                          // SystemClass and Class
  std::int32_t libraryId = 0;                     // Class
};

// A value in a member or array slot.
struct Value {
  enum class Kind : std::uint8_t {
    Null,       // ObjectNull
    NullRun,    // ObjectNullMultiple(256): `count` consecutive null array elements
    Primitive,  // an inline primitive or MemberPrimitiveTyped
    Reference,  // MemberReference, or an object written in place (its id)
  };

  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;  // Primitive
  std::int32_t id = 0;                       // Reference: the object's id
  // Primitive: Boolean 0/1; Byte, UInt16, UInt32, UInt64 zero-extended; SByte, Int16, Int32,
  // Int64, TimeSpan and DateTime's raw 64 bits sign-extended; Single and Double as the bits of
  // the float or double; Char as its code point; Decimal as an index into Document::texts.
  // NullRun: the number of nulls.
  std::uint64_t bits = 0;

  bool IsNull() const { return kind == Kind::Null; }
  bool Is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
  bool AsBool() const { return bits != 0; }
  std::int32_t AsInt32() const { return static_cast<std::int32_t>(bits); }
  std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
  float AsSingle() const;
  double AsDouble() const;
};

// A class description (ClassInfo with member types): shared by every object of the class,
// including those written as ClassWithId.
struct ClassLayout {
  std::string name;
  std::int32_t libraryId = 0;  // 0 for system classes (mscorlib)
  std::vector<std::string> memberNames;
  // The member types, one per member; empty when the record carried none
  // (ClassWithMembers, SystemClassWithMembers), in which case every value is a record.
  std::vector<TypeInfo> memberTypes;
  std::int32_t definingObjectId = 0;  // the object whose record carried this description

  bool IsSystem() const { return libraryId == 0; }
  // The member's position, or -1.
  int FindMember(std::string_view member) const;
};

struct ArrayShape {
  BinaryArrayType arrayType = BinaryArrayType::Single;
  std::vector<std::int32_t> lengths;      // one per dimension
  std::vector<std::int32_t> lowerBounds;  // one per dimension (zeros unless an *Offset type)
  TypeInfo element;
  std::int64_t length = 0;                // total number of elements
};

struct Object {
  enum class Kind : std::uint8_t { Class, String, Array };

  Kind kind = Kind::Class;
  RecordType record = RecordType::ClassWithMembersAndTypes;  // the record that carried it
  std::int32_t id = 0;
  std::uint32_t index = 0;   // Class: layout; String: text; Array: shape
  std::uint32_t first = 0;   // Class members / Array elements: range in Document::values
  std::uint32_t count = 0;
  std::size_t offset = 0;    // byte offset of the record in the stream, for messages
};

struct Library {
  std::int32_t id = 0;
  std::string name;
};

class Document {
 public:
  std::int32_t rootId = 0;
  std::int32_t headerId = 0;
  std::int32_t majorVersion = 0;
  std::int32_t minorVersion = 0;

  std::vector<Library> libraries;
  std::vector<ClassLayout> layouts;
  std::vector<ArrayShape> shapes;
  std::vector<std::string> texts;  // string objects' values and Decimal primitives
  std::vector<Object> objects;     // in stream order
  std::vector<Value> values;
  // Bytes after the MessageEnd record: not part of the stream, and not read (the reference
  // serializer ignores them too).
  std::size_t trailingBytes = 0;

  // The object with that id, or none.
  const Object* Find(std::int32_t id) const;
  // The library with that id, or none.
  const Library* FindLibrary(std::int32_t id) const;

  const ClassLayout& Layout(const Object& object) const { return layouts[object.index]; }
  const ArrayShape& Shape(const Object& object) const { return shapes[object.index]; }
  const std::string& Text(const Object& object) const { return texts[object.index]; }
  // A class object's member values (one per member) or an array's element values (null runs
  // kept as one NullRun each).
  std::span<const Value> Values(const Object& object) const {
    return {values.data() + object.first, object.count};
  }
  // The simple name of a library ("Assembly-CSharp" of "Assembly-CSharp, Version=...").
  static std::string_view SimpleName(std::string_view libraryName);

  // Called by the reader once every object is known. Returns an id held by two objects or two
  // libraries, if any.
  std::optional<std::int32_t> BuildIndex();

 private:
  // Ids are most often a dense range (the reference counts them up from 1, and down from -1
  // for values in place): then a table by id; otherwise (id, position) pairs sorted by id.
  bool dense_ = false;
  std::int64_t denseBase_ = 0;
  std::vector<std::uint32_t> denseIndex_;
  std::vector<std::pair<std::int32_t, std::uint32_t>> index_;
  std::vector<std::pair<std::int32_t, std::uint32_t>> libraryIndex_;
};

}  // namespace sr::nrbf
