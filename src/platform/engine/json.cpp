/*
 * Builds, reads and writes JSON trees made of Value nodes. Parse runs a one-pass recursive-descent
 * Parser: ParseValue picks a method by the next character, and the container methods call it again
 * for their contents. Numbers stay text from parsing to writing and turn binary only when an
 * accessor such as AsInt64 asks. The parsing methods share one cursor with its line and column,
 * and the first failure records that position and ends the parse. WriteValue walks a finished tree
 * and appends its text to one string.
 */
#include "platform/engine/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <unordered_set>

namespace sr::json {

// ---- Value ------------------------------------------------------------------------------------

Value Value::Bool(bool b) {
  Value v;
  v.type_ = Type::Bool;
  v.bool_ = b;
  return v;
}

Value Value::Number(std::int64_t n) {
  Value v;
  v.type_ = Type::Number;
  v.text_ = std::to_string(n);
  return v;
}

namespace {

// Called without a format or precision, to_chars gives the shortest text that reads back as the
// same F. The type matters: 0.1f gives "0.1" as a float, but widened to double it would give
// "0.10000000149011612".
template <class F>
std::string ShortestText(F f) {
  // JSON has no NaN or infinity; such values are written as null by Number(), never here.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

Value Value::Number(double d) {
  if (!std::isfinite(d)) return Value();
  Value v;
  v.type_ = Type::Number;
  v.text_ = ShortestText(d);
  return v;
}

Value Value::Number(float f) {
  if (!std::isfinite(f)) return Value();
  Value v;
  v.type_ = Type::Number;
  v.text_ = ShortestText(f);
  return v;
}

Value Value::NumberText(std::string text) {
  Value v;
  v.type_ = Type::Number;
  v.text_ = std::move(text);
  return v;
}

Value Value::String(std::string s) {
  Value v;
  v.type_ = Type::String;
  v.text_ = std::move(s);
  return v;
}

Value Value::Array() {
  Value v;
  v.type_ = Type::Array;
  return v;
}

Value Value::Object() {
  Value v;
  v.type_ = Type::Object;
  return v;
}

double Value::AsDouble() const {
  // from_chars leaves d alone when it finds no number, so such text gives 0. Unlike in AsInt64 and
  // AsFloat, neither the type nor trailing text is checked: a string "12px" gives 12.
  double d = 0;
  std::from_chars(text_.data(), text_.data() + text_.size(), d);
  return d;
}

std::optional<std::int64_t> Value::AsInt64() const {
  if (type_ != Type::Number) return std::nullopt;
  std::int64_t n = 0;
  const char* end = text_.data() + text_.size();
  auto [ptr, ec] = std::from_chars(text_.data(), end, n);
  // The whole text must be used up. For "1.5" or "1e3" from_chars stops at the '.' or 'e', so ptr
  // falls short of end and the result is none.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

std::optional<float> Value::AsFloat() const {
  if (type_ != Type::Number) return std::nullopt;
  float f = 0;
  const char* end = text_.data() + text_.size();
  auto [ptr, ec] = std::from_chars(text_.data(), end, f);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return f;
}

// The type is neither checked nor changed, and the writer goes by the type, so call this on an
// Array(). The reference points into items_ and can dangle after the next Append.
Value& Value::Append(Value v) {
  items_.push_back(std::move(v));
  return items_.back();
}

// A replaced value keeps the member's place in the order. The reference points into members_, so
// adding another key can invalidate it.
Value& Value::Set(std::string key, Value v) {
  for (Member& m : members_) {
    if (m.key == key) {
      m.value = std::move(v);
      return m.value;
    }
  }
  members_.push_back(Member{std::move(key), std::move(v)});
  return members_.back().value;
}

// The pointer leads into members_, so don't keep it across a change to the object.
const Value* Value::Find(std::string_view key) const {
  for (const Member& m : members_) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

const char* Value::Describe(Type type) {
  switch (type) {
    case Type::Null: return "null";
    case Type::Bool: return "a boolean";
    case Type::Number: return "a number";
    case Type::String: return "a string";
    case Type::Array: return "an array";
    case Type::Object: return "an object";
  }
  return "a value";
}

std::string ParseError::ToString() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// ---- UTF-8 ------------------------------------------------------------------------------------

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts with cp at 0x2, goes to 0x82 and ends
    // at 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms decode to a value that fits a shorter sequence, as E0 80 80 gives 0. F4 90 80
  // 80 gives 0x110000, past the last code point.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which ParseString makes sure of. 0xE9
// takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// ---- Parser -----------------------------------------------------------------------------------

namespace {

// ParseValue and the container methods call each other, so this bounds the call stack. The
// outermost container has depth 0: 512 nested ones pass and the 513th fails. The error texts spell
// the number out and must change with it.
constexpr int kMaxDepth = 512;

// Holds the state of one parse, for a single Run(). The bool parsing methods return false only
// once FailB has recorded the error, so callers just pass false up. text_ is a view, so the
// caller's buffer must outlive the Parser.
class Parser {
 public:
  Parser(std::string_view text, ParseError* error) : text_(text), error_(error) {}

  std::optional<Value> Run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") Advance(3);
    SkipSpace();
    Value v;
    if (!ParseValue(v, 0)) return std::nullopt;
    SkipSpace();
    if (pos_ != text_.size()) return Fail("unexpected text after the JSON value");
    return v;
  }

 private:
  // Takes the position from line_ and column_ as they stand, so the cursor must be at the place to
  // report. The nullopt return lets Run() pass it straight on.
  std::nullopt_t Fail(std::string message) {
    if (error_) *error_ = ParseError{std::move(message), line_, column_};
    return std::nullopt;
  }
  bool FailB(std::string message) {
    Fail(std::move(message));
    return false;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }
  // Goes byte by byte to keep line_ and column_ in step with pos_. In "\r\n" the '\r' takes a
  // column and the '\n' starts the line, so the pair counts once.
  void Advance(size_t n = 1) {
    for (size_t k = 0; k < n && pos_ < text_.size(); ++k) {
      if (text_[pos_] == '\n') {
        ++line_;
        column_ = 1;
      } else {
        ++column_;
      }
      ++pos_;
    }
  }

  void SkipSpace() {
    while (!AtEnd()) {
      char c = Peek();
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      Advance();
    }
  }

  static std::string Show(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X", u);
    return buffer;
  }

  bool ParseValue(Value& out, int depth) {
    if (AtEnd()) return FailB("unexpected end of input, expected a value");
    const int line = line_, column = column_;
    char c = Peek();
    bool ok;
    if (c == '{') {
      ok = ParseObject(out, depth);
    } else if (c == '[') {
      ok = ParseArray(out, depth);
    } else if (c == '"') {
      std::string s;
      ok = ParseString(s);
      if (ok) out = Value::String(std::move(s));
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      ok = ParseNumber(out);
    } else if (text_.substr(pos_, 4) == "true") {
      // Only the prefix is matched: "truex" gives true here, and the caller then rejects the
      // leftover 'x'.
      Advance(4);
      out = Value::Bool(true);
      ok = true;
    } else if (text_.substr(pos_, 5) == "false") {
      Advance(5);
      out = Value::Bool(false);
      ok = true;
    } else if (text_.substr(pos_, 4) == "null") {
      Advance(4);
      out = Value();
      ok = true;
    } else {
      return FailB("unexpected " + Show(c) + ", expected a value");
    }
    // Set last, since each successful branch assigns a whole new Value to out, which resets its
    // position to 0.
    if (ok) out.set_position(line, column);
    return ok;
  }

  bool ParseObject(Value& out, int depth) {
    if (depth >= kMaxDepth) return FailB("nesting deeper than 512");
    out = Value::Object();
    std::unordered_set<std::string> seen;
    Advance();  // {
    SkipSpace();
    // The empty object is dealt with here, so that inside the loop a key is required each time.
    // That is what rejects the trailing comma in {"a":1,}.
    if (!AtEnd() && Peek() == '}') {
      Advance();
      return true;
    }
    for (;;) {
      SkipSpace();
      if (AtEnd() || Peek() != '"') {
        return FailB(AtEnd() ? "unexpected end of input, expected a key" : "expected a key in double quotes");
      }
      const int key_line = line_, key_column = column_;
      std::string key;
      if (!ParseString(key)) return false;
      // Small objects are searched; large ones get a set, so that many keys stay linear.
      bool duplicate;
      // Keys 1 to 16 are looked up with Find. Key 17 meets 16 members and an empty set, copies
      // those 16 keys into it and then tests itself by inserting; later keys just insert, and a
      // failed insert means a duplicate.
      if (out.members().size() < 16) {
        duplicate = out.Find(key) != nullptr;
      } else {
        if (seen.empty()) {
          for (const Member& m : out.members()) seen.insert(m.key);
        }
        duplicate = !seen.insert(key).second;
      }
      if (duplicate) {
        line_ = key_line;
        column_ = key_column;
        return FailB("duplicate key \"" + key + "\"");
      }
      SkipSpace();
      if (AtEnd() || Peek() != ':') return FailB("expected ':' after the key");
      Advance();
      SkipSpace();
      Value v;
      if (!ParseValue(v, depth + 1)) return false;
      out.members().push_back(Member{std::move(key), std::move(v)});
      SkipSpace();
      if (AtEnd()) return FailB("unexpected end of input, expected ',' or '}'");
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == '}') {
        Advance();
        return true;
      }
      return FailB("unexpected " + Show(Peek()) + ", expected ',' or '}'");
    }
  }

  bool ParseArray(Value& out, int depth) {
    if (depth >= kMaxDepth) return FailB("nesting deeper than 512");
    out = Value::Array();
    Advance();  // [
    SkipSpace();
    if (!AtEnd() && Peek() == ']') {
      Advance();
      return true;
    }
    for (;;) {
      SkipSpace();
      Value v;
      if (!ParseValue(v, depth + 1)) return false;
      out.items().push_back(std::move(v));
      SkipSpace();
      if (AtEnd()) return FailB("unexpected end of input, expected ',' or ']'");
      if (Peek() == ',') {
        Advance();
        continue;
      }
      if (Peek() == ']') {
        Advance();
        return true;
      }
      return FailB("unexpected " + Show(Peek()) + ", expected ',' or ']'");
    }
  }

  bool ParseHex4(std::uint32_t& out) {
    out = 0;
    for (int k = 0; k < 4; ++k) {
      if (AtEnd()) return FailB("unexpected end of input in a \\u escape");
      char c = Peek();
      std::uint32_t d;
      if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
      else return FailB("expected four hex digits after \\u");
      out = out * 16 + d;
      Advance();
    }
    return true;
  }

  // Starts on the opening quote and appends to out, so callers pass an empty string. Each turn of
  // the loop takes one escape or one whole UTF-8 sequence.
  bool ParseString(std::string& out) {
    Advance();  // opening quote
    for (;;) {
      if (AtEnd()) return FailB("unexpected end of input in a string");
      unsigned char c = static_cast<unsigned char>(Peek());
      if (c == '"') {
        Advance();
        return true;
      }
      // Raw line breaks stop here too, which the column arithmetic at the end of the loop relies
      // on.
      if (c < 0x20) return FailB("control character " + Show(static_cast<char>(c)) + " in a string; escape it");
      if (c == '\\') {
        Advance();
        if (AtEnd()) return FailB("unexpected end of input in a string");
        char e = Peek();
        Advance();
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            std::uint32_t cp;
            if (!ParseHex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return FailB("\\u escape of a lone low surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (text_.substr(pos_, 2) != "\\u") return FailB("\\u escape of a high surrogate without its low half");
              Advance(2);
              std::uint32_t low;
              if (!ParseHex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) return FailB("\\u escape of a high surrogate without its low half");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, cp);
            break;
          }
          default: return FailB("unknown escape \\" + std::string(1, e));
        }
        continue;
      }
      size_t n = Utf8SequenceLength(text_, pos_);
      if (n == 0) return FailB("invalid UTF-8 in a string");
      out.append(text_.substr(pos_, n));
      // The sequence holds no '\n', so only the column changes and Advance is not needed. Columns
      // count bytes: a three-byte character adds 3.
      pos_ += n;
      column_ += static_cast<int>(n);
    }
  }

  // Checks the JSON number grammar and keeps the text without converting it, so "1.50" is written
  // back as "1.50" and a number too big for a double still parses.
  bool ParseNumber(Value& out) {
    const size_t start = pos_;
    const auto digit = [&] { return !AtEnd() && Peek() >= '0' && Peek() <= '9'; };
    if (Peek() == '-') Advance();
    if (!digit()) return FailB("expected a digit");
    if (Peek() == '0') {
      Advance();
      if (digit()) return FailB("leading zeros are not allowed in numbers");
    } else {
      while (digit()) Advance();
    }
    if (!AtEnd() && Peek() == '.') {
      Advance();
      if (!digit()) return FailB("expected a digit after the decimal point");
      while (digit()) Advance();
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      Advance();
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) Advance();
      if (!digit()) return FailB("expected a digit in the exponent");
      while (digit()) Advance();
    }
    out = Value::NumberText(std::string(text_.substr(start, pos_ - start)));
    return true;
  }

  std::string_view text_;
  ParseError* error_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::optional<Value> Parse(std::string_view text, ParseError* error) { return Parser(text, error).Run(); }

// ---- Writer -----------------------------------------------------------------------------------

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

namespace {

bool IsScalar(const Value& v) { return !v.is_array() && !v.is_object(); }

// The level is the depth of v itself, so its contents are indented at level + 1 and its closing
// bracket at level.
void WriteValue(const Value& v, std::string& out, int indent, int level) {
  const auto newline = [&](int at) {
    out += '\n';
    out.append(static_cast<size_t>(indent * at), ' ');
  };
  switch (v.type()) {
    case Value::Type::Null: out += "null"; return;
    case Value::Type::Bool: out += v.AsBool() ? "true" : "false"; return;
    case Value::Type::Number: out += v.number_text(); return;
    case Value::Type::String: AppendQuoted(out, v.AsString()); return;
    case Value::Type::Array: {
      const auto& items = v.items();
      out += '[';
      if (items.empty()) {
        out += ']';
        return;
      }
      // Compact mode counts as flat, so no line breaks are written. When indenting, one array or
      // object among the items, even an empty one, puts each item on its own line.
      bool flat = indent == 0;
      if (!flat) {
        flat = true;
        for (const Value& item : items) flat = flat && IsScalar(item);
      }
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += indent > 0 && flat ? ", " : ",";
        if (!flat) newline(level + 1);
        WriteValue(items[i], out, indent, level + 1);
      }
      if (!flat) newline(level);
      out += ']';
      return;
    }
    case Value::Type::Object: {
      const auto& members = v.members();
      out += '{';
      if (members.empty()) {
        out += '}';
        return;
      }
      for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (indent > 0) newline(level + 1);
        AppendQuoted(out, members[i].key);
        out += indent > 0 ? ": " : ":";
        WriteValue(members[i].value, out, indent, level + 1);
      }
      if (indent > 0) newline(level);
      out += '}';
      return;
    }
  }
}

}  // namespace

void Write(const Value& value, std::string& out, const WriteOptions& options) {
  // A negative indent is treated as compact; passed on, it would become a huge count in newline's
  // cast to size_t. The text is appended, so out keeps what it held.
  WriteValue(value, out, options.indent < 0 ? 0 : options.indent, 0);
}

std::string Write(const Value& value, const WriteOptions& options) {
  std::string out;
  Write(value, out, options);
  return out;
}

}  // namespace sr::json
