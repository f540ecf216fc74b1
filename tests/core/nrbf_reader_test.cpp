// The general MS-NRBF reader and writer, on streams of the format's other record kinds and
// types, beyond the game's own classes.

#include "core/nrbf_reader.h"

#include <gtest/gtest.h>

#include "core/nrbf_writer.h"

namespace sr::nrbf {
namespace {

// Frames `body` as a complete stream: the header naming `root` as the root object's id, whatever
// records the body writes, then MessageEnd. The body must write an object with that id itself,
// since nothing here adds one.
std::vector<std::uint8_t> Stream(const std::function<void(Writer&)>& body, std::int32_t root = 1) {
  std::vector<std::uint8_t> out;
  Writer w(out);
  w.Header(root);
  body(w);
  w.MessageEnd();
  return out;
}

// A failed read is reported with the reader's message but does not stop the test, because EXPECT
// and not ASSERT is used; a function that returns a value cannot use ASSERT.
Document MustRead(const std::vector<std::uint8_t>& bytes) {
  ReadResult r = Read(bytes);
  EXPECT_TRUE(r.ok()) << r.error;
  return std::move(r.document);
}

// The values follow in the order of `members`, with no record byte or type in front of each, so
// one value read at the wrong width would shift those after it.
TEST(NrbfReader, EveryPrimitiveTypeInASystemClass) {
  const MemberSpec members[] = {
      {"b", TypeSpec::Primitive(PrimitiveType::Boolean)}, {"u8", TypeSpec::Primitive(PrimitiveType::Byte)},
      {"c", TypeSpec::Primitive(PrimitiveType::Char)},    {"m", TypeSpec::Primitive(PrimitiveType::Decimal)},
      {"d", TypeSpec::Primitive(PrimitiveType::Double)},  {"i16", TypeSpec::Primitive(PrimitiveType::Int16)},
      {"i32", TypeSpec::Primitive(PrimitiveType::Int32)}, {"i64", TypeSpec::Primitive(PrimitiveType::Int64)},
      {"s8", TypeSpec::Primitive(PrimitiveType::SByte)},  {"f", TypeSpec::Primitive(PrimitiveType::Single)},
      {"ts", TypeSpec::Primitive(PrimitiveType::TimeSpan)}, {"dt", TypeSpec::Primitive(PrimitiveType::DateTime)},
      {"u16", TypeSpec::Primitive(PrimitiveType::UInt16)}, {"u32", TypeSpec::Primitive(PrimitiveType::UInt32)},
      {"u64", TypeSpec::Primitive(PrimitiveType::UInt64)},
  };
  Document doc = MustRead(Stream([&](Writer& w) {
    w.SystemClassWithMembersAndTypes(1, "System.Everything", members);
    w.Boolean(true);
    w.Byte(200);
    w.String("\xe2\x82\xac");  // a Char is its UTF-8 bytes: one byte of length would be wrong,
    w.bytes().erase(w.bytes().end() - 4);  // so drop the length byte String() wrote
    w.String("-12.50");
    w.Double(2.5);
    w.Int16(-2);
    w.Int32(-3);
    w.Int64(-4);
    // 0xfb is 251 as an unsigned byte, and 251 - 256 = -5, so the check below proves that the
    // reader extends the sign.
    w.Byte(0xfb);  // SByte -5
    w.Single(0.5f);
    w.Int64(600000000);
    w.UInt64(0x8000000000000001ull);
    w.UInt16(65535);
    w.UInt32(4000000000u);
    w.UInt64(18000000000000000000ull);
  }));
  const Object& o = *doc.Find(1);
  EXPECT_TRUE(doc.Layout(o).IsSystem());
  auto v = doc.Values(o);
  EXPECT_TRUE(v[0].AsBool());
  EXPECT_EQ(v[1].bits, 200u);
  // The three bytes e2 82 ac decode to the code point 0x2000 + 0x80 + 0x2c = 0x20AC; the value
  // holds that number, not the bytes.
  EXPECT_EQ(v[2].bits, 0x20ACu);
  // A Decimal travels as text, so its bits are an index into `texts`.
  EXPECT_EQ(doc.texts[v[3].bits], "-12.50");
  EXPECT_EQ(v[4].AsDouble(), 2.5);
  EXPECT_EQ(v[5].AsInt64(), -2);
  EXPECT_EQ(v[6].AsInt32(), -3);
  EXPECT_EQ(v[7].AsInt64(), -4);
  EXPECT_EQ(v[8].AsInt64(), -5);
  EXPECT_EQ(v[9].AsSingle(), 0.5f);
  EXPECT_EQ(v[10].AsInt64(), 600000000);
  EXPECT_EQ(v[11].bits, 0x8000000000000001ull);
  EXPECT_EQ(v[12].bits, 65535u);
  EXPECT_EQ(v[13].bits, 4000000000u);
  EXPECT_EQ(v[14].bits, 18000000000000000000ull);
}

// ClassWithMembers declares names without types, so each primitive needs a MemberPrimitiveTyped
// record in front that says how to read it. The root refers to object 4 before that object exists
// in the stream, and object 4 refers back to the root.
TEST(NrbfReader, UntypedClassesReadTypedPrimitivesAndReferences) {
  const std::string_view names[] = {"n", "s", "next"};
  Document doc = MustRead(Stream([&](Writer& w) {
    w.Library(2, "Lib");
    w.ClassWithMembers(1, "Node", names, 2);
    w.MemberPrimitiveTyped(PrimitiveType::Int32);
    w.Int32(7);
    w.ObjectString(3, "first");
    w.MemberReference(4);  // forward
    // ClassWithId gives object 4 the names of object 1 without repeating them; the values must
    // still come in the same order.
    w.ClassWithId(4, 1);
    w.MemberPrimitiveTyped(PrimitiveType::Double);
    w.Double(1.5);
    w.MemberReference(3);  // the same string again
    w.MemberReference(1);  // a cycle back to the root: graphs may have them
  }));
  const Object& root = *doc.Find(1);
  const Object& next = *doc.Find(4);
  EXPECT_TRUE(doc.Layout(root).memberTypes.empty());
  EXPECT_EQ(doc.Values(root)[0].AsInt32(), 7);
  EXPECT_EQ(doc.Values(root)[2].id, 4);
  // Compares addresses: both objects use one stored layout, not two equal ones.
  EXPECT_EQ(&doc.Layout(next), &doc.Layout(root));
  // The same member held an Int32 in the root; without a declared type each object may differ.
  EXPECT_TRUE(doc.Values(next)[0].Is(PrimitiveType::Double));
  EXPECT_EQ(doc.Text(*doc.Find(doc.Values(next)[1].id)), "first");
  EXPECT_EQ(doc.Values(next)[2].id, 1);
  EXPECT_EQ(doc.FindLibrary(2)->name, "Lib");
}

// Object 1 holds the other two arrays by forward reference. Its length is 4: two references and a
// run of two nulls.
TEST(NrbfReader, ArraysOfEveryKind) {
  Document doc = MustRead(Stream([](Writer& w) {
    w.ArraySingleObject(1, 4);
    w.MemberReference(2);
    w.MemberReference(3);
    w.ObjectNullMultiple256(2);
    // Five elements from four records: "a", a null, "a" again by reference, and a run of two
    // nulls.
    w.ArraySingleString(2, 5);
    w.ObjectString(10, "a");
    w.ObjectNull();
    w.MemberReference(10);
    w.ObjectNullMultiple(2);
    const std::int32_t lengths[] = {2, 3};
    const std::int32_t bounds[] = {1, -1};
    // Two rows of three, with indexes starting at 1 and -1. The lower bounds change only how
    // elements are addressed, not how many follow: 2 * 3 = 6 values.
    w.BinaryArray(3, BinaryArrayType::RectangularOffset, lengths, bounds, TypeSpec::Primitive(PrimitiveType::Int16));
    for (std::int16_t i = 0; i < 6; ++i) w.Int16(i);
  }));
  const Object& objects = *doc.Find(1);
  EXPECT_EQ(doc.Shape(objects).length, 4);
  ASSERT_EQ(objects.count, 3u);  // the null run is one value
  EXPECT_EQ(doc.Values(objects)[2].kind, Value::Kind::NullRun);
  EXPECT_EQ(doc.Values(objects)[2].bits, 2u);
  const Object& strings = *doc.Find(2);
  EXPECT_EQ(doc.Shape(strings).element.binaryType, BinaryType::String);
  EXPECT_EQ(doc.Shape(strings).length, 5);
  const Object& grid = *doc.Find(3);
  EXPECT_EQ(doc.Shape(grid).lengths, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(doc.Shape(grid).lowerBounds, (std::vector<std::int32_t>{1, -1}));
  ASSERT_EQ(grid.count, 6u);
  EXPECT_EQ(doc.Values(grid)[5].AsInt64(), 5);
}

// A BinaryLibrary record may stand between a class record and the value of its member, so the
// reader has to accept it there without counting it as the value.
TEST(NrbfReader, LibrariesMayComeWhereAValueIsRead) {
  const MemberSpec outer[] = {{"inner", TypeSpec::Class("Inner", 5)}};
  const MemberSpec inner[] = {{"x", TypeSpec::Primitive(PrimitiveType::Int32)}};
  Document doc = MustRead(Stream([&](Writer& w) {
    w.Library(2, "Outer");
    w.ClassWithMembersAndTypes(1, "Outer", outer, 2);
    w.Library(5, "Inner, Version=3.0.0.0");
    w.ClassWithMembersAndTypes(-3, "Inner", inner, 5);
    w.Int32(42);
  }));
  const Object& root = *doc.Find(1);
  // An object nested in place is stored like a referenced one: the member's value holds its id,
  // here -3, and the object is found by that id.
  const Object& nested = *doc.Find(doc.Values(root)[0].id);
  EXPECT_EQ(doc.Values(nested)[0].AsInt32(), 42);
  EXPECT_EQ(Document::SimpleName(doc.FindLibrary(5)->name), "Inner");
  EXPECT_EQ(doc.objects[0].id, 1);  // objects in the order their records start
  EXPECT_EQ(doc.objects[1].id, -3);
}

// The run would fill exactly the two members, so the count is right and the error can come only
// from its place.
TEST(NrbfReader, NullRunsOnlyInArrays) {
  const std::string_view names[] = {"a", "b"};
  ReadResult r = Read(Stream([&](Writer& w) {
    w.SystemClassWithMembers(1, "Pair", names);
    w.ObjectNullMultiple256(2);
  }));
  EXPECT_NE(r.error.find("null runs belong in arrays"), std::string::npos) << r.error;
}

// The writer picks the shortest record: nothing for 0, ObjectNull for 1, a one-byte count up to
// 255 and a four-byte count from there on. 256 is 0x100, little-endian 0, 1, 0, 0.
TEST(NrbfReader, WriterNullRunsAreThoseOfTheReference) {
  const auto run = [](std::int32_t n) {
    std::vector<std::uint8_t> out;
    Writer(out).NullRun(n);
    return out;
  };
  EXPECT_EQ(run(0), std::vector<std::uint8_t>{});
  EXPECT_EQ(run(1), std::vector<std::uint8_t>{0x0a});
  EXPECT_EQ(run(2), (std::vector<std::uint8_t>{0x0d, 2}));
  EXPECT_EQ(run(255), (std::vector<std::uint8_t>{0x0d, 255}));
  EXPECT_EQ(run(256), (std::vector<std::uint8_t>{0x0e, 0, 1, 0, 0}));
}

// The sizes sit on both sides of the points where the prefix grows, 2^7 = 128 and 2^14 = 16384;
// 70000 needs three bytes.
TEST(NrbfReader, LengthPrefixedStringsUseSevenBitLengths) {
  for (size_t n : {0u, 127u, 128u, 16383u, 16384u, 70000u}) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.Header(1);
    w.ObjectString(1, std::string(n, 'x'));
    w.MessageEnd();
    const size_t prefix = n < 128 ? 1 : n < 16384 ? 2 : 3;
    // 17 header bytes, the record type, a four-byte id, the prefix, the text and MessageEnd: for n
    // = 128 that is 17 + 1 + 4 + 2 + 128 + 1 = 153.
    EXPECT_EQ(out.size(), 17 + 1 + 4 + prefix + n + 1);
    Document doc = MustRead(out);
    EXPECT_EQ(doc.Text(*doc.Find(1)).size(), n);
  }
}

TEST(NrbfReader, ErrorsCarryTheirByteOffset) {
  std::vector<std::uint8_t> bytes = Stream([](Writer& w) { w.ObjectString(1, "ok"); });
  // The header takes bytes 0 to 16, so byte 17 is the type of the first record after it.
  bytes[17] = 0x2a;
  ReadResult r = Read(bytes);
  EXPECT_EQ(r.errorOffset, 17u);
  // `rfind` from position 0 can match only at the start, so this checks the message's prefix.
  EXPECT_EQ(r.error.rfind("byte 17: ", 0), 0u) << r.error;
  EXPECT_TRUE(r.document.objects.empty());
}

// A newline and a single quote become \x escapes, so that a quoted name can neither break the line
// nor end its own quotes. Longer text is cut, here from 100 characters to 60 and an ellipsis.
TEST(NrbfReader, QuoteMakesNamesSafeForOneLine) {
  EXPECT_EQ(Quote("Game\nData'"), "'Game\\x0aData\\x27'");
  EXPECT_EQ(Quote(std::string(100, 'a')), "'" + std::string(60, 'a') + "...'");
}

}  // namespace
}  // namespace sr::nrbf
