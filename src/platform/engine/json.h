#pragma once
// A small JSON value (RFC 8259), a strict parser whose errors name line and column, and a
// writer, compact (one line, for JSON lines such as the analytics sink's) or indented (for
// people). No external library.
//
// Numbers keep the text they were parsed from (or were built with), so a reader can take
// integers and 32-bit floats from it exactly, without a detour through double.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr::json {

class Value;

struct Member;

class Value {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  // Defined below, once Member is complete.
  Value();  // null
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  static Value Null();
  static Value Bool(bool b);
  static Value Number(std::int64_t n);
  static Value Number(int n) { return Number(static_cast<std::int64_t>(n)); }
  static Value Number(double d);  // shortest text that reads back as the same double
  static Value Number(float f);   // shortest text that reads back as the same float
  // A number from its text; the caller vouches that the text is a JSON number.
  static Value NumberText(std::string text);
  static Value String(std::string s);
  static Value Array();
  static Value Object();

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_bool() const { return type_ == Type::Bool; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  bool AsBool() const { return bool_; }
  // The number as a double (nearest), or the text of a number or string.
  double AsDouble() const;
  const std::string& AsString() const { return text_; }
  const std::string& number_text() const { return text_; }
  // The number as an exact integer: none when it has a fraction or exponent, or is out of range.
  std::optional<std::int64_t> AsInt64() const;
  // The number as the nearest float: none when out of float range.
  std::optional<float> AsFloat() const;

  // Array items and object members, in order.
  const std::vector<Value>& items() const { return items_; }
  std::vector<Value>& items() { return items_; }
  const std::vector<Member>& members() const { return members_; }
  std::vector<Member>& members() { return members_; }
  Value& Append(Value v);
  // Adds a member (or replaces the value of an existing one) and returns it. Both Set and Find
  // search the members in order: meant for objects of a few dozen keys.
  Value& Set(std::string key, Value v);
  // The member's value, or none.
  const Value* Find(std::string_view key) const;

  // Where a parsed value starts (1-based line and byte column); 0 for built values.
  int line() const { return line_; }
  int column() const { return column_; }
  void set_position(int line, int column) {
    line_ = line;
    column_ = column;
  }

  // A word for messages: "null", "a boolean", "a number", "a string", "an array", "an object".
  static const char* Describe(Type type);

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  int line_ = 0;
  int column_ = 0;
  std::string text_;  // number text or string value
  std::vector<Value> items_;
  std::vector<Member> members_;
};

struct Member {
  std::string key;
  Value value;
};

inline Value::Value() = default;
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;
inline Value Value::Null() { return Value(); }

struct ParseError {
  std::string message;
  int line = 0;
  int column = 0;
  // "line L, column C: message"
  std::string ToString() const;
};

// Parses one JSON text (surrounding white space allowed, a leading UTF-8 byte-order mark is
// skipped). Strict: no comments, trailing commas, duplicate keys, invalid UTF-8, unescaped
// control characters or nesting deeper than 512. On failure returns none and fills `error`.
std::optional<Value> Parse(std::string_view text, ParseError* error);

struct WriteOptions {
  // 0: compact, one line without spaces. Otherwise objects are written one member per line with
  // this many spaces per level, and arrays holding only numbers, booleans, strings and nulls
  // on one line ("[1, 2, 3]").
  int indent = 0;
};

// The JSON text of the value (no trailing newline).
std::string Write(const Value& value, const WriteOptions& options = {});
void Write(const Value& value, std::string& out, const WriteOptions& options = {});

// Appends the quoted, escaped JSON form of a UTF-8 string.
void AppendQuoted(std::string& out, std::string_view s);

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace sr::json
