#pragma once
// Constants of [MS-NRBF], the .NET Remoting Binary Format: the object-graph format of the save
// file. Section numbers refer to the published specification. All integers in the
// format are little-endian.

#include <cstdint>
#include <string_view>

namespace sr::nrbf {

// RecordTypeEnumeration (2.1.2.1).
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// BinaryTypeEnumeration (2.1.2.2): the kind of a member's or an array element's type.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// PrimitiveTypeEnumeration (2.1.2.3).
enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// BinaryArrayTypeEnumeration (2.4.1.1).
enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Names for messages ("Int32", "ClassWithId"); "?" for values outside the enumeration.
std::string_view Name(RecordType type);
std::string_view Name(BinaryType type);
std::string_view Name(PrimitiveType type);

// True for the primitive types that may appear as a member's or element's value (all but Null
// and String, which the format writes as records).
bool IsValuePrimitive(PrimitiveType type);
bool IsKnown(RecordType type);
bool IsKnown(BinaryType type);

// Bytes a value of the primitive type takes, or 0 for the variable-length ones (Char, Decimal).
int FixedSize(PrimitiveType type);

}  // namespace sr::nrbf
