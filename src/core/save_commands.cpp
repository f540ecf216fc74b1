/*
 * Converts a GameData to JSON text and back, and runs the dump and build commands on top of that.
 * Dumping reads and decodes a save file, then prints it through ToJson. Building takes two passes:
 * PlacingParser makes a Json tree from the text and notes in Places where the values start, then
 * JsonReader checks that tree and looks up places for its errors. The passes meet in path strings
 * such as "slevels[3].id", which both must spell alike. The new save is encoded and decoded again
 * as a check before the file is written.
 */
#include "core/save_commands.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <iostream>
#include <iterator>
#include <limits>
#include <system_error>

#include "core/save_codec.h"
#include "core/save_store.h"

namespace sr {
namespace {

// The JSON values of save dump / save build: members keep their order, and floats are 32-bit,
// so a float is printed as the shortest text that reads back to the same float (83.25, 0.1).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  float>;

// The library's dump writes a NaN or infinite number as null, which JsonReader::Float rejects, so
// these values go out as the strings that Float accepts.
Json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return f;
}

Json IdsToJson(const std::optional<std::vector<std::int32_t>>& ids) {
  // An absent list becomes null and an empty one becomes [], and JsonReader::Ids keeps the same
  // distinction on the way back.
  if (!ids) return nullptr;
  Json array = Json::array();
  for (std::int32_t id : *ids) array.push_back(id);
  return array;
}

Json LevelToJson(const sLevels& level) {
  Json o = Json::object();
  // An absent name is null while an empty one is "", so the two stay apart through a dump and a
  // build.
  o["name"] = level.name ? Json(*level.name) : Json(nullptr);
  o["sceneIdx"] = level.sceneIdx;
  o["group"] = static_cast<int>(level.group);
  o["status"] = static_cast<int>(level.status);
  o["id"] = level.id;
  if (level.reward) {
    Json r = Json::object();
    r["time"] = FloatToJson(level.reward->time);
    r["killCount"] = level.reward->killCount;
    r["headshots"] = level.reward->headshots;
    r["score"] = level.reward->score;
    o["reward"] = std::move(r);
  } else {
    o["reward"] = nullptr;
  }
  return o;
}

// Json keeps insertion order, so the order of these assignments is the order of the output. The
// keys must match kKeys in JsonReader::Run, or a dump could not be built again.
Json ToJson(const GameData& data) {
  Json o = Json::object();
  if (data.slevels) {
    Json levels = Json::array();
    // Null entries are kept rather than skipped, so every level keeps its index.
    for (const auto& level : *data.slevels) levels.push_back(level ? LevelToJson(*level) : Json(nullptr));
    o["slevels"] = std::move(levels);
  } else {
    o["slevels"] = nullptr;
  }
  // The key carries nothing but must be there, because JsonReader requires all keys.
  o["levels"] = nullptr;
  o["mainWeaponIds"] = IdsToJson(data.mainWeaponIds);
  o["sideWeaponIds"] = IdsToJson(data.sideWeaponIds);
  o["score"] = data.score;
  o["headshots"] = data.headshots;
  o["killcount"] = data.killcount;
  o["aimAssist"] = data.aimAssist;
  o["autoFire"] = data.autoFire;
  o["resolutionIdx"] = data.resolutionIdx;
  o["qualityIdx"] = data.qualityIdx;
  o["dynamicLighting"] = data.dynamicLighting;
  o["sensitivity"] = FloatToJson(data.sensitivity);
  o["curWeaponId"] = data.curWeaponId;
  o["curSideWeaponId"] = data.curSideWeaponId;
  o["tutFinished"] = data.tutFinished;
  o["firstTime"] = data.firstTime;
  return o;
}

// Thrown by JsonReader::Fail from any depth of the reading and caught in GameDataFromJson, which
// hands the message to its caller.
struct JsonFailure {
  std::string message;
};

// Where each value of a parsed text starts, by its path ("slevels[3].reward.time"; "" for the
// root), and each number's own text, so that errors name line and column and quote numbers as
// written.
struct Places {
  // A view of the caller's text, which must outlive this object.
  std::string_view text;
  // The transparent std::less<> lets a string_view be looked up without building a std::string.
  std::map<std::string, std::size_t, std::less<>> starts;
  std::map<std::string, std::string, std::less<>> numbers;

  std::string LineColumn(std::size_t offset) const {
    // An error at the end of the text has no character of its own; the limit keeps begin() +
    // offset inside the text.
    offset = std::min(offset, text.size());
    const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n')) + 1;
    const std::size_t lineStart = text.rfind('\n', offset == 0 ? std::string_view::npos : offset - 1);
    const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return fmt::format("line {}, column {}", line, column);
  }
  std::string At(std::string_view path) const {
    auto it = starts.find(path);
    return LineColumn(it == starts.end() ? 0 : it->second);
  }
};

// Counts the characters the parser has taken, so that each event knows how far it has read.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The count lives outside the iterator because the parser works on copies; all of them add to
  // the same counter.
  CountingIterator(const char* at, std::size_t* taken) : at_(at), taken_(taken) {}
  reference operator*() const { return *at_; }
  // The input iterator category offers no jumps, so the parser comes through here for each
  // character and the count stays exact.
  CountingIterator& operator++() {
    ++at_;
    ++*taken_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  std::size_t* taken_;
};

// Builds the value and the places of its parts from the parser's events. A repeated key is an
// error, as is a number out of range.
class PlacingParser final : public nlohmann::json_sax<Json> {
 public:
  // `taken` must be the counter that the CountingIterators advance, and both references must
  // outlive the parser.
  PlacingParser(Places& places, const std::size_t& taken) : places_(places), taken_(taken) {}

  Json root;
  std::string error;  // one line, set on failure

  bool null() override { return Value(nullptr); }
  bool boolean(bool b) override { return Value(b); }
  bool number_integer(std::int64_t n) override { return Number(Json(n)); }
  bool number_unsigned(std::uint64_t n) override { return Number(Json(n)); }
  // This is the one number event that brings its text along. An integer too large for 64 bits also
  // arrives here as a float, and the kept text lets an error quote it digit for digit.
  bool number_float(float f, const std::string& text) override {
    lastNumber_ = text;
    return Number(Json(f));
  }
  bool string(std::string& s) override { return Value(std::move(s)); }
  bool binary(Json::binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  // Returning false stops the parse. Without the check for a repeated key, Place would silently
  // overwrite the first value with the second.
  bool key(std::string& k) override {
    Frame& frame = stack_.back();
    if (frame.value->contains(k)) {
      // The closing quote is the last character taken, at taken_ - 1, so the backward search
      // begins one before it. For the key "id" with its quotes at 7 and 10, taken_ is 11 and the
      // search runs from 9 back to 7.
      const std::size_t at = places_.text.rfind('"', taken_ > 1 ? taken_ - 2 : 0);
      error = fmt::format("{}: {}: duplicate key \"{}\"", places_.LineColumn(at == std::string_view::npos ? 0 : at),
                          frame.path.empty() ? "the save" : frame.path, k);
      return false;
    }
    frame.key = k;
    // Moves past the key, so that StartOfNext finds the value and not the key itself.
    seen_ = taken_;
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    const std::string path = NextPath();
    std::string message = e.what();
    if (e.id == 406) {  // a number too large for its type
      message = fmt::format("{}: {} is out of range for a 32-bit float", path.empty() ? "the value" : path, token);
    } else if (const std::size_t colon = message.find("syntax error"); colon != std::string::npos) {
      // Drops the library's own prefix with its exception name and position, since the place is
      // put in front below.
      message = message.substr(colon);
    }
    // `position` counts the characters read, so the last one read is at position - 1.
    error = fmt::format("{}: {}", places_.LineColumn(position == 0 ? 0 : position - 1), message);
    return false;
  }

 private:
  struct Frame {
    // Points into the parent's storage. It stays valid because only the innermost open container
    // grows; the parent gets its next element after this frame is popped.
    Json* value;
    std::string path;
    std::string key;  // objects: the key of the next value
  };

  // The path of the value about to be read.
  std::string NextPath() const {
    if (stack_.empty()) return "";
    const Frame& frame = stack_.back();
    // The size before the new element is added is that element's index: with three entries in
    // "slevels" the next path is "slevels[3]". This is why Place asks for the path before it
    // stores the value.
    if (frame.value->is_array()) return fmt::format("{}[{}]", frame.path, frame.value->size());
    return frame.path.empty() ? frame.key : frame.path + "." + frame.key;
  }
  // Where the value just read began: the first character after the last event that is not
  // white space or a separator.
  std::size_t StartOfNext() {
    // After the key in `"score": 60` seen_ is 7, and skipping the colon and the space gives 9,
    // where the number begins. The parser reads one character beyond a number, but when that is a
    // comma or white space it would be skipped here anyway.
    std::size_t at = seen_;
    while (at < places_.text.size() && std::strchr(" \t\r\n,:", places_.text[at]) != nullptr) ++at;
    return at;
  }
  // Stores the value in the innermost open container, or as the root when none is open, and
  // returns where it now lives so that Open can fill it later.
  Json* Place(Json value, std::string& path) {
    path = NextPath();
    // Must come before seen_ is moved on, as the search starts from the end of the previous event.
    places_.starts[path] = StartOfNext();
    seen_ = taken_;
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    Frame& frame = stack_.back();
    if (frame.value->is_array()) {
      frame.value->push_back(std::move(value));
      return &frame.value->back();
    }
    // key() has already refused repeats, so this makes a new member at the end of the object.
    Json& slot = (*frame.value)[frame.key];
    slot = std::move(value);
    return &slot;
  }
  bool Value(Json value) {
    std::string path;
    Place(std::move(value), path);
    return true;
  }
  bool Number(Json value) {
    std::string path;
    // Asked before the value is moved away, since a moved-from Json no longer knows its type.
    const bool isFloat = value.is_number_float();
    Place(std::move(value), path);
    // The number's text as written: from its start to the character before the one the parser
    // looked ahead at.
    const std::size_t start = places_.starts[path];
    std::size_t end = start;
    while (end < places_.text.size() && std::strchr("+-0123456789.eE", places_.text[end]) != nullptr) ++end;
    // Floats use the text from their event; integers have none, so theirs is cut out of the
    // source.
    places_.numbers[path] = isFloat && !lastNumber_.empty() ? lastNumber_ : std::string(places_.text.substr(start, end - start));
    lastNumber_.clear();
    return true;
  }
  bool Open(Json value) {
    std::string path;
    Json* placed = Place(std::move(value), path);
    // The empty container is already in the tree, and the events up to its Close add to it through
    // this pointer.
    stack_.push_back({placed, path, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    // Moves past the closing bracket. In `[[], 5]` the search for the start of 5 would otherwise
    // stop at the inner bracket.
    seen_ = taken_;
    return true;
  }

  Places& places_;
  const std::size_t& taken_;
  std::size_t seen_ = 0;  // characters taken when the last event came
  std::string lastNumber_;
  // The open containers, outermost first; empty before the root is read.
  std::vector<Frame> stack_;
};

const char* Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

// Reads a GameData out of its JSON form; every failure names the value's place.
class JsonReader {
 public:
  // Keeps a reference, so `places` must outlive the reader.
  explicit JsonReader(const Places& places) : places_(places) {}

  // Values are checked in the order below, so of several wrong ones the first in this order is
  // reported, not the first in the text.
  GameData Run(const Json& root) {
    GameData data;
    static constexpr std::string_view kKeys[] = {
        "slevels",       "levels",     "mainWeaponIds", "sideWeaponIds",   "score",       "headshots",
        "killcount",     "aimAssist",  "autoFire",      "resolutionIdx",   "qualityIdx",  "dynamicLighting",
        "sensitivity",   "curWeaponId", "curSideWeaponId", "tutFinished", "firstTime"};
    // After this every key is known to exist, so the at() calls below cannot throw.
    Keys(root, "", "the save", kKeys);
    const Json& slevels = root.at("slevels");
    if (!slevels.is_null()) {
      Expect(slevels.is_array(), slevels, "slevels", "an array or null");
      // Checked before the reserve and the loop; exactly kMaxSavedLevels entries still pass.
      if (slevels.size() > kMaxSavedLevels) {
        Fail("slevels", fmt::format("more than the {} entries a save can hold", kMaxSavedLevels));
      }
      // Makes the list present even when it has no entries, as [] and null are different saves.
      data.slevels.emplace();
      data.slevels->reserve(slevels.size());
      for (std::size_t i = 0; i < slevels.size(); ++i) {
        data.slevels->push_back(Level(slevels[i], fmt::format("slevels[{}]", i)));
      }
    }
    if (!root.at("levels").is_null()) Fail("levels", "must be null: Level holds a picture, which cannot be saved");
    data.mainWeaponIds = Ids(root.at("mainWeaponIds"), "mainWeaponIds");
    data.sideWeaponIds = Ids(root.at("sideWeaponIds"), "sideWeaponIds");
    data.score = Int32(root, "score");
    data.headshots = Int32(root, "headshots");
    data.killcount = Int32(root, "killcount");
    data.aimAssist = Bool(root, "aimAssist");
    data.autoFire = Bool(root, "autoFire");
    data.resolutionIdx = Int32(root, "resolutionIdx");
    data.qualityIdx = Int32(root, "qualityIdx");
    data.dynamicLighting = Bool(root, "dynamicLighting");
    data.sensitivity = Float(root.at("sensitivity"), "sensitivity");
    data.curWeaponId = Int32(root, "curWeaponId");
    data.curSideWeaponId = Int32(root, "curSideWeaponId");
    data.tutFinished = Bool(root, "tutFinished");
    data.firstTime = Bool(root, "firstTime");
    return data;
  }

 private:
  // `path` finds the place and `name` is what the message shows. They differ for the root, whose
  // path is empty and which is shown as "the save".
  [[noreturn]] void Fail(std::string_view path, std::string_view message, std::string_view name = {}) const {
    throw JsonFailure{fmt::format("{}: {}: {}", places_.At(path), name.empty() ? path : name, message)};
  }

  void Expect(bool ok, const Json& v, std::string_view path, std::string_view expected) const {
    if (!ok) Fail(path, fmt::format("expected {}, found {}", expected, Describe(v)));
  }

  static std::string Child(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
  }

  // `v` is an object with exactly these keys.
  void Keys(const Json& v, std::string_view path, std::string_view name, std::span<const std::string_view> keys) const {
    if (!v.is_object()) Fail(path, fmt::format("expected an object, found {}", Describe(v)), name);
    for (const auto& [key, value] : v.items()) {
      bool known = false;
      for (std::string_view k : keys) known = known || key == k;
      if (!known) Fail(Child(path, key), fmt::format("unknown key \"{}\"", key), name);
    }
    for (std::string_view k : keys) {
      if (!v.contains(k)) Fail(path, fmt::format("missing key \"{}\"", k), name);
    }
  }

  std::string NumberText(std::string_view path) const {
    auto it = places_.numbers.find(path);
    return it == places_.numbers.end() ? std::string() : it->second;
  }

  std::int32_t Int32At(const Json& v, std::string_view path) const {
    if (!v.is_number()) Fail(path, fmt::format("expected an integer, found {}", Describe(v)));
    // A number written with a fraction or exponent is refused even if it is whole, such as 1.0 or
    // 1e3.
    if (v.is_number_float()) Fail(path, fmt::format("expected an integer, found {}", NumberText(path)));
    const bool negative = v.is_number_integer() && v.get<std::int64_t>() < 0;
    if (negative ? v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min()
                 : v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail(path, fmt::format("{} is out of range for a 32-bit integer", NumberText(path)));
    }
    return static_cast<std::int32_t>(v.get<std::int64_t>());
  }

  std::int32_t Int32(const Json& o, std::string_view key) const { return Int32At(o.at(key), key); }

  bool Bool(const Json& o, std::string_view key) const {
    const Json& v = o.at(key);
    Expect(v.is_boolean(), v, key, "true or false");
    return v.get<bool>();
  }

  // Takes integers as well as floats, so 2 is as good as 2.0.
  float Float(const Json& v, std::string_view path) const {
    if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
      if (s == "Infinity") return std::numeric_limits<float>::infinity();
      if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
      Fail(path, fmt::format("expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", found \"{}\"", s));
    }
    Expect(v.is_number(), v, path, "a number");
    const float f = v.get<float>();
    if (!std::isfinite(f)) Fail(path, fmt::format("{} is out of range for a 32-bit float", NumberText(path)));
    return f;
  }

  std::optional<std::vector<std::int32_t>> Ids(const Json& v, std::string_view path) const {
    if (v.is_null()) return std::nullopt;
    Expect(v.is_array(), v, path, "an array of integers or null");
    std::vector<std::int32_t> ids;
    ids.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) ids.push_back(Int32At(v[i], fmt::format("{}[{}]", path, i)));
    return ids;
  }

  template <class E>
  E Enum(const Json& o, std::string_view key, const std::string& parent, std::string_view name) const {
    const std::string path = Child(parent, key);
    const std::int32_t n = Int32At(o.at(key), path);
    // Checked before the cast, so no unnamed value gets into the data. The limit is shared by
    // Group and Status; an enumeration with another range would need its own.
    if (n < 0 || n > 2) Fail(path, fmt::format("{} is no {} value (0 to 2)", n, name));
    return static_cast<E>(n);
  }

  std::shared_ptr<sLevels> Level(const Json& v, const std::string& path) const {
    if (v.is_null()) return nullptr;
    static constexpr std::string_view kKeys[] = {"name", "sceneIdx", "group", "status", "id", "reward"};
    Keys(v, path, path, kKeys);
    auto level = std::make_shared<sLevels>();
    const Json& name = v.at("name");
    if (!name.is_null()) {
      Expect(name.is_string(), name, path + ".name", "a string or null");
      level->name = name.get<std::string>();
    }
    level->sceneIdx = Int32At(v.at("sceneIdx"), path + ".sceneIdx");
    level->group = Enum<Group>(v, "group", path, "Group");
    level->status = Enum<Status>(v, "status", path, "Status");
    level->id = Int32At(v.at("id"), path + ".id");
    const Json& reward = v.at("reward");
    if (reward.is_null()) {
      // A new sLevels must already hold a reward: null has to clear it here, and the branch below
      // fills it in place.
      level->reward = nullptr;
    } else {
      const std::string at = path + ".reward";
      static constexpr std::string_view kRewardKeys[] = {"time", "killCount", "headshots", "score"};
      Keys(reward, at, at, kRewardKeys);
      level->reward->time = Float(reward.at("time"), at + ".time");
      level->reward->killCount = Int32At(reward.at("killCount"), at + ".killCount");
      level->reward->headshots = Int32At(reward.at("headshots"), at + ".headshots");
      level->reward->score = Int32At(reward.at("score"), at + ".score");
    }
    return level;
  }

  const Places& places_;
};

}  // namespace

std::string GameDataToJson(const GameData& data, int indent) { return ToJson(data).dump(indent); }

std::optional<GameData> GameDataFromJson(std::string_view text, std::string& error) {
  // `places` and `taken` are shared by reference with the parser, the iterators and the reader, so
  // they are declared before them.
  Places places{text, {}, {}};
  std::size_t taken = 0;
  PlacingParser parser(places, taken);
  const bool parsed = Json::sax_parse(CountingIterator(text.data(), &taken),
                                      CountingIterator(text.data() + text.size(), &taken), &parser);
  if (!parsed) {
    // The parser can stop without setting a message, and the caller is still owed one.
    error = parser.error.empty() ? "line 1, column 1: not JSON" : parser.error;
    return std::nullopt;
  }
  try {
    return JsonReader(places).Run(parser.root);
  } catch (const JsonFailure& failure) {
    error = failure.message;
    return std::nullopt;
  }
}

int RunSaveDump(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // No `missing` flag is passed, because with one a missing file would be reported through the
  // flag alone and leave `error` empty.
  if (!ReadWholeFile(file, SaveStore::kMaxFileBytes, bytes, error)) {
    err << "save dump: " << error << "\n";
    return 1;
  }
  DecodeResult decoded = DecodeGameData(bytes);
  if (!decoded.ok()) {
    err << "save dump: " << file << ": " << decoded.error << "\n";
    return 1;
  }
  // Warnings go to `err` and do not change the result, so `out` carries nothing but JSON.
  if (!decoded.warning.empty()) err << "save dump: warning: " << file << ": " << decoded.warning << "\n";
  out << GameDataToJson(decoded.data) << "\n";
  // A failed write to `out` also counts as a failure.
  return out.good() ? 0 : 1;
}

int RunSaveBuild(const std::string& file, std::istream& in, std::ostream& err) {
  // Stream buffer iterators keep white space, which the line and column numbers depend on.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  std::optional<GameData> data = GameDataFromJson(text, error);
  if (!data) {
    err << "save build: standard input: " << error << "\n";
    return 1;
  }
  try {
    const std::vector<std::uint8_t> bytes = EncodeGameData(*data);
    // Nothing the game would refuse to read: a size it would not open, or bytes it would not
    // decode.
    if (bytes.size() > SaveStore::kMaxFileBytes) {
      err << "save build: standard input: the save would be " << bytes.size() << " bytes, larger than the game reads ("
          << SaveStore::kMaxFileBytes << ")\n";
      return 1;
    }
    // The file is written only after this passes, so a refused save leaves an existing file as it
    // was.
    if (DecodeResult check = DecodeGameData(bytes); !check.ok()) {
      err << "save build: standard input: the game could not read the result: " << check.error << "\n";
      return 1;
    }
    WriteFileAtomically(file, bytes);
  } catch (const std::length_error& e) {
    err << "save build: standard input: " << e.what() << "\n";
    return 1;
  } catch (const std::system_error& e) {
    // The messages of WriteFileAtomically already name the path, so it is not added here.
    err << "save build: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace sr
