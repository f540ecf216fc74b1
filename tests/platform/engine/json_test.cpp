/*
 * Exercises the JSON parser, the Value tree and the writer, separately and as round trips. Most
 * tests parse through MustParse or MustFail, then inspect the resulting tree or the reported
 * error. Together they pin down exact number handling, one-based error positions, a nesting limit,
 * duplicate key detection and stable member order. Several compare the written text character by
 * character, so a change in spacing or number format shows up here.
 */
#include "platform/engine/json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace sr::json {
namespace {

// Records a failure with the parser's message, then hands back a null Value, so the calling test
// goes on without dereferencing an empty result.
Value MustParse(std::string_view text) {
  ParseError error;
  auto v = Parse(text, &error);
  EXPECT_TRUE(v) << error.ToString();
  return v ? *v : Value();
}

// Expects a refusal and returns the error, so callers can check its message and position.
ParseError MustFail(std::string_view text) {
  ParseError error;
  EXPECT_FALSE(Parse(text, &error)) << text;
  return error;
}

TEST(Json, ParsesEveryKindOfValueAndKeepsMemberOrder) {
  Value v = MustParse(R"( {"b": [1, -2.5e3, true, false, null], "a": {"x": "y"}, "": ""} )");
  ASSERT_TRUE(v.is_object());
  ASSERT_EQ(v.members().size(), 3u);
  EXPECT_EQ(v.members()[0].key, "b");
  EXPECT_EQ(v.members()[1].key, "a");
  const Value& b = *v.Find("b");
  ASSERT_EQ(b.items().size(), 5u);
  EXPECT_EQ(b.items()[0].AsInt64(), 1);
  EXPECT_EQ(b.items()[1].AsDouble(), -2500.0);
  // The value is the whole number -2500, but text written with a fraction and exponent is not read
  // as an integer.
  EXPECT_EQ(b.items()[1].AsInt64(), std::nullopt);
  EXPECT_TRUE(b.items()[2].AsBool());
  EXPECT_TRUE(b.items()[4].is_null());
  EXPECT_EQ(v.Find("a")->Find("x")->AsString(), "y");
  EXPECT_EQ(v.Find("missing"), nullptr);
}

TEST(Json, NumbersKeepTheirTextForExactReading) {
  Value v = MustParse("[9007199254740993, 0.1, -0, 1E2]");
  // This is 2^53 + 1, which a double would round to 9007199254740992, so the integer must be read
  // from the text and not through a double.
  EXPECT_EQ(v.items()[0].AsInt64(), 9007199254740993);
  EXPECT_EQ(v.items()[1].AsFloat(), 0.1f);
  EXPECT_EQ(v.items()[2].number_text(), "-0");
  EXPECT_EQ(v.items()[3].AsDouble(), 100.0);
  // The largest float is about 3.4e38, and the largest 64-bit integer about 9.2e18. Out-of-range
  // numbers still parse, but the typed read answers nothing instead of a clamped value.
  EXPECT_EQ(MustParse("1e39").AsFloat(), std::nullopt);
  EXPECT_EQ(MustParse("99999999999999999999").AsInt64(), std::nullopt);
}

TEST(Json, StringEscapesAndUnicode) {
  Value v = MustParse(R"("a\"b\\c\/d\b\f\n\r\t\u00e9\u20ac\ud83d\ude00 é")");
  EXPECT_EQ(v.AsString(), "a\"b\\c/d\b\f\n\r\t\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xc3\xa9");
}

TEST(Json, ErrorsNameLineAndColumn) {
  struct Case {
    const char* text;
    int line, column;
    const char* fragment;
  };
  const Case cases[] = {
      {"", 1, 1, "unexpected end of input"},
      {"{\"a\": 1,}", 1, 9, "expected a key"},
      {"[1, 2,]", 1, 7, "unexpected ']'"},
      {"{\n  \"a\" 1\n}", 2, 7, "expected ':'"},
      {"{\"a\": 1, \"a\": 2}", 1, 10, "duplicate key \"a\""},
      {"[01]", 1, 3, "leading zeros"},
      {"[1.]", 1, 4, "after the decimal point"},
      {"\"\\x\"", 1, 4, "unknown escape"},
      {"\"\\ud800\"", 1, 8, "without its low half"},
      {"\"\\udc00\"", 1, 8, "lone low surrogate"},
      {"\"a\nb\"", 1, 3, "control character"},
      {"\"\xff\"", 1, 2, "invalid UTF-8"},
      {"nul", 1, 1, "unexpected 'n'"},
      {"// comment\n1", 1, 1, "unexpected '/'"},
      {"1 2", 1, 3, "unexpected text after the JSON value"},
      {"\"open", 1, 6, "end of input in a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseError e = MustFail(c.text);
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
    EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.message;
    // Searching with rfind from position 0 can only match at the start, so this checks the prefix
    // of the text.
    EXPECT_EQ(e.ToString().rfind("line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0), 0u);
  }
}

TEST(Json, NestingIsBounded) {
  // The input is far deeper than the limit, so the parser must stop with an error and not go on
  // nesting. The 500 levels below stay under 512 and must parse.
  EXPECT_NE(MustFail(std::string(100000, '[')).message.find("nesting deeper than 512"), std::string::npos);
  MustParse(std::string(500, '[') + std::string(500, ']'));
}

TEST(Json, LargeObjectsFindDuplicateKeys) {
  std::string text = "{";
  // Each member leaves a trailing comma. The valid text cuts off the last one, while the failing
  // text uses it to join on a repeat of the final key.
  for (int i = 0; i < 50000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  MustParse(text.substr(0, text.size() - 1) + "}");
  ParseError e = MustFail(text + "\"k49999\": 0}");
  EXPECT_NE(e.message.find("duplicate key \"k49999\""), std::string::npos) << e.message;
}

TEST(Json, ValuesRememberWhereTheyStart) {
  Value v = MustParse("{\n  \"a\": [\n    true\n  ]\n}");
  EXPECT_EQ(v.line(), 1);
  EXPECT_EQ(v.Find("a")->line(), 2);
  // Two spaces, the quoted key, a colon and a space fill columns 1 to 7, so the array's bracket is
  // at column 8.
  EXPECT_EQ(v.Find("a")->column(), 8);
  EXPECT_EQ(v.Find("a")->items()[0].line(), 3);
  EXPECT_EQ(v.Find("a")->items()[0].column(), 5);
}

TEST(Json, CompactWriterForJsonLines) {
  Value v = Value::Object();
  v.Set("event", Value::String("Level1_start \"quoted\"\n"));
  v.Set("time", Value::Number(1.5));
  v.Set("n", Value::Number(static_cast<std::int64_t>(-3)));
  v.Set("ok", Value::Bool(true));
  v.Set("none", Value());
  // Set returns a reference to the stored value, so the appends below change the array inside v.
  Value& list = v.Set("list", Value::Array());
  list.Append(Value::Number(1));
  list.Append(Value::Object());
  v.Set("ctl", Value::String(std::string("\x01", 1)));
  EXPECT_EQ(Write(v), R"({"event":"Level1_start \"quoted\"\n","time":1.5,"n":-3,"ok":true,"none":null,"list":[1,{}],"ctl":"\u0001"})");
  v.Set("n", Value::Number(7));  // replaces, keeps the place
  EXPECT_NE(Write(v).find("\"n\":7,\"ok\""), std::string::npos);
}

TEST(Json, IndentedWriterKeepsScalarArraysOnOneLine) {
  Value v = MustParse(R"({"ids":[1,2,3],"rows":[{"a":1},null],"empty":[],"obj":{}})");
  // An array of scalars stays on one line. "rows" holds an object, so each of its elements gets
  // its own line, even the null.
  EXPECT_EQ(Write(v, {.indent = 2}),
            "{\n"
            "  \"ids\": [1, 2, 3],\n"
            "  \"rows\": [\n"
            "    {\n"
            "      \"a\": 1\n"
            "    },\n"
            "    null\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"obj\": {}\n"
            "}");
}

TEST(Json, FloatsAndDoublesAreWrittenShortestAndReadBackExactly) {
  // The hard cases for shortest output: values with no finite decimal or binary form, the smallest
  // and largest magnitudes, and negative zero. 16777217 itself does not fit a float and is already
  // rounded to 16777216 here.
  for (float f : {0.1f, 1.0f / 3.0f, 16777217.0f, std::numeric_limits<float>::denorm_min(),
                  std::numeric_limits<float>::max(), -0.0f}) {
    Value v = Value::Number(f);
    auto back = MustParse(Write(v)).AsFloat();
    ASSERT_TRUE(back);
    // Compares bytes because == would treat -0.0f and 0.0f as equal and miss a lost sign.
    EXPECT_EQ(std::memcmp(&*back, &f, sizeof f), 0) << Write(v);
  }
  EXPECT_EQ(Write(Value::Number(0.1f)), "0.1");
  EXPECT_EQ(Write(Value::Number(0.1)), "0.1");
  // JSON has no way to write infinity, so the value becomes null when it is made.
  EXPECT_TRUE(Value::Number(std::numeric_limits<double>::infinity()).is_null());
}

TEST(Json, RoundTripThroughTheWriter) {
  const std::string text = R"({"a":[1,2.5,"x\u0000y",{"b":null}],"c":false,"d":"é€😀"})";
  Value v = MustParse(text);
  EXPECT_EQ(Write(v), R"({"a":[1,2.5,"x\u0000y",{"b":null}],"c":false,"d":"é€😀"})");
  EXPECT_EQ(Write(MustParse(Write(v, {.indent = 4}))), Write(v));
}

TEST(Json, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xe2\x82"));          // cut short
  // A continuation byte with no lead byte before it.
  EXPECT_FALSE(IsValidUtf8("\x80"));
}

}  // namespace
}  // namespace sr::json
