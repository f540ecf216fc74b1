#include "core/save_commands.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <system_error>

#include "core/save_codec.h"
#include "core/save_store.h"

namespace sr {
namespace {

json::Value FloatToJson(float f) {
  if (std::isnan(f)) return json::Value::String("NaN");
  if (std::isinf(f)) return json::Value::String(f > 0 ? "Infinity" : "-Infinity");
  return json::Value::Number(f);
}

json::Value IdsToJson(const std::optional<std::vector<std::int32_t>>& ids) {
  if (!ids) return json::Value();
  json::Value array = json::Value::Array();
  array.items().reserve(ids->size());
  for (std::int32_t id : *ids) array.Append(json::Value::Number(id));
  return array;
}

json::Value LevelToJson(const sLevels& level) {
  json::Value o = json::Value::Object();
  o.Set("name", level.name ? json::Value::String(*level.name) : json::Value());
  o.Set("sceneIdx", json::Value::Number(level.sceneIdx));
  o.Set("group", json::Value::Number(static_cast<int>(level.group)));
  o.Set("status", json::Value::Number(static_cast<int>(level.status)));
  o.Set("id", json::Value::Number(level.id));
  if (level.reward) {
    json::Value r = json::Value::Object();
    r.Set("time", FloatToJson(level.reward->time));
    r.Set("killCount", json::Value::Number(level.reward->killCount));
    r.Set("headshots", json::Value::Number(level.reward->headshots));
    r.Set("score", json::Value::Number(level.reward->score));
    o.Set("reward", std::move(r));
  } else {
    o.Set("reward", json::Value());
  }
  return o;
}

struct JsonFailure {
  std::string message;
};

// Reads a GameData out of its JSON form; every failure names the value's place.
class JsonReader {
 public:
  GameData Run(const json::Value& root) {
    GameData data;
    static constexpr std::string_view kKeys[] = {
        "slevels",       "levels",     "mainWeaponIds", "sideWeaponIds",   "score",       "headshots",
        "killcount",     "aimAssist",  "autoFire",      "resolutionIdx",   "qualityIdx",  "dynamicLighting",
        "sensitivity",   "curWeaponId", "curSideWeaponId", "tutFinished", "firstTime"};
    Keys(root, "the save", kKeys);
    const json::Value& slevels = *root.Find("slevels");
    if (!slevels.is_null()) {
      Expect(slevels, json::Value::Type::Array, "slevels", "an array or null");
      if (slevels.items().size() > kMaxSavedLevels) {
        Fail(slevels, "slevels", fmt::format("more than the {} entries a save can hold", kMaxSavedLevels));
      }
      data.slevels.emplace();
      data.slevels->reserve(slevels.items().size());
      for (size_t i = 0; i < slevels.items().size(); ++i) {
        data.slevels->push_back(Level(slevels.items()[i], fmt::format("slevels[{}]", i)));
      }
    }
    const json::Value& levels = *root.Find("levels");
    if (!levels.is_null()) {
      Fail(levels, "levels", "must be null: Level holds a picture, which cannot be saved");
    }
    data.mainWeaponIds = Ids(*root.Find("mainWeaponIds"), "mainWeaponIds");
    data.sideWeaponIds = Ids(*root.Find("sideWeaponIds"), "sideWeaponIds");
    data.score = Int32(root, "score");
    data.headshots = Int32(root, "headshots");
    data.killcount = Int32(root, "killcount");
    data.aimAssist = Bool(root, "aimAssist");
    data.autoFire = Bool(root, "autoFire");
    data.resolutionIdx = Int32(root, "resolutionIdx");
    data.qualityIdx = Int32(root, "qualityIdx");
    data.dynamicLighting = Bool(root, "dynamicLighting");
    data.sensitivity = Float(*root.Find("sensitivity"), "sensitivity");
    data.curWeaponId = Int32(root, "curWeaponId");
    data.curSideWeaponId = Int32(root, "curSideWeaponId");
    data.tutFinished = Bool(root, "tutFinished");
    data.firstTime = Bool(root, "firstTime");
    return data;
  }

 private:
  [[noreturn]] static void Fail(const json::Value& at, std::string_view path, std::string_view message) {
    json::ParseError e{fmt::format("{}: {}", path, message), at.line(), at.column()};
    throw JsonFailure{e.ToString()};
  }

  static void Expect(const json::Value& v, json::Value::Type type, std::string_view path, std::string_view expected) {
    if (v.type() != type) {
      Fail(v, path, fmt::format("expected {}, found {}", expected, json::Value::Describe(v.type())));
    }
  }

  // `v` is an object with exactly these keys.
  static void Keys(const json::Value& v, std::string_view path, std::span<const std::string_view> keys) {
    Expect(v, json::Value::Type::Object, path, "an object");
    for (const json::Member& m : v.members()) {
      bool known = false;
      for (std::string_view k : keys) known = known || m.key == k;
      if (!known) Fail(m.value, path, fmt::format("unknown key \"{}\"", m.key));
    }
    for (std::string_view k : keys) {
      if (!v.Find(k)) Fail(v, path, fmt::format("missing key \"{}\"", k));
    }
  }

  static std::int32_t Int32At(const json::Value& v, std::string_view path) {
    Expect(v, json::Value::Type::Number, path, "an integer");
    auto n = v.AsInt64();
    if (!n) Fail(v, path, fmt::format("expected an integer, found {}", v.number_text()));
    if (*n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max()) {
      Fail(v, path, fmt::format("{} is out of range for a 32-bit integer", *n));
    }
    return static_cast<std::int32_t>(*n);
  }

  static std::int32_t Int32(const json::Value& o, std::string_view key) { return Int32At(*o.Find(key), key); }

  static bool Bool(const json::Value& o, std::string_view key) {
    const json::Value& v = *o.Find(key);
    Expect(v, json::Value::Type::Bool, key, "true or false");
    return v.AsBool();
  }

  static float Float(const json::Value& v, std::string_view path) {
    if (v.is_string()) {
      if (v.AsString() == "NaN") return std::numeric_limits<float>::quiet_NaN();
      if (v.AsString() == "Infinity") return std::numeric_limits<float>::infinity();
      if (v.AsString() == "-Infinity") return -std::numeric_limits<float>::infinity();
      Fail(v, path, fmt::format("expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", found \"{}\"", v.AsString()));
    }
    Expect(v, json::Value::Type::Number, path, "a number");
    auto f = v.AsFloat();
    if (!f) Fail(v, path, fmt::format("{} is out of range for a 32-bit float", v.number_text()));
    return *f;
  }

  static std::optional<std::vector<std::int32_t>> Ids(const json::Value& v, std::string_view path) {
    if (v.is_null()) return std::nullopt;
    Expect(v, json::Value::Type::Array, path, "an array of integers or null");
    std::vector<std::int32_t> ids;
    ids.reserve(v.items().size());
    for (size_t i = 0; i < v.items().size(); ++i) ids.push_back(Int32At(v.items()[i], fmt::format("{}[{}]", path, i)));
    return ids;
  }

  template <class E>
  static E Enum(const json::Value& o, std::string_view key, const std::string& parent, std::string_view name) {
    const std::string path = fmt::format("{}.{}", parent, key);
    std::int32_t n = Int32At(*o.Find(key), path);
    if (n < 0 || n > 2) Fail(*o.Find(key), path, fmt::format("{} is no {} value (0 to 2)", n, name));
    return static_cast<E>(n);
  }

  static std::shared_ptr<sLevels> Level(const json::Value& v, const std::string& path) {
    if (v.is_null()) return nullptr;
    static constexpr std::string_view kKeys[] = {"name", "sceneIdx", "group", "status", "id", "reward"};
    Keys(v, path, kKeys);
    auto level = std::make_shared<sLevels>();
    const json::Value& name = *v.Find("name");
    if (!name.is_null()) {
      Expect(name, json::Value::Type::String, path + ".name", "a string or null");
      level->name = name.AsString();
    }
    level->sceneIdx = Int32At(*v.Find("sceneIdx"), path + ".sceneIdx");
    level->group = Enum<Group>(v, "group", path, "Group");
    level->status = Enum<Status>(v, "status", path, "Status");
    level->id = Int32At(*v.Find("id"), path + ".id");
    const json::Value& reward = *v.Find("reward");
    if (reward.is_null()) {
      level->reward = nullptr;
    } else {
      const std::string at = path + ".reward";
      static constexpr std::string_view kRewardKeys[] = {"time", "killCount", "headshots", "score"};
      Keys(reward, at, kRewardKeys);
      level->reward->time = Float(*reward.Find("time"), at + ".time");
      level->reward->killCount = Int32At(*reward.Find("killCount"), at + ".killCount");
      level->reward->headshots = Int32At(*reward.Find("headshots"), at + ".headshots");
      level->reward->score = Int32At(*reward.Find("score"), at + ".score");
    }
    return level;
  }
};

}  // namespace

json::Value GameDataToJson(const GameData& data) {
  json::Value o = json::Value::Object();
  if (data.slevels) {
    json::Value levels = json::Value::Array();
    levels.items().reserve(data.slevels->size());
    for (const auto& level : *data.slevels) levels.Append(level ? LevelToJson(*level) : json::Value());
    o.Set("slevels", std::move(levels));
  } else {
    o.Set("slevels", json::Value());
  }
  o.Set("levels", json::Value());
  o.Set("mainWeaponIds", IdsToJson(data.mainWeaponIds));
  o.Set("sideWeaponIds", IdsToJson(data.sideWeaponIds));
  o.Set("score", json::Value::Number(data.score));
  o.Set("headshots", json::Value::Number(data.headshots));
  o.Set("killcount", json::Value::Number(data.killcount));
  o.Set("aimAssist", json::Value::Bool(data.aimAssist));
  o.Set("autoFire", json::Value::Bool(data.autoFire));
  o.Set("resolutionIdx", json::Value::Number(data.resolutionIdx));
  o.Set("qualityIdx", json::Value::Number(data.qualityIdx));
  o.Set("dynamicLighting", json::Value::Bool(data.dynamicLighting));
  o.Set("sensitivity", FloatToJson(data.sensitivity));
  o.Set("curWeaponId", json::Value::Number(data.curWeaponId));
  o.Set("curSideWeaponId", json::Value::Number(data.curSideWeaponId));
  o.Set("tutFinished", json::Value::Bool(data.tutFinished));
  o.Set("firstTime", json::Value::Bool(data.firstTime));
  return o;
}

std::optional<GameData> GameDataFromJson(const json::Value& value, std::string& error) {
  try {
    return JsonReader().Run(value);
  } catch (const JsonFailure& failure) {
    error = failure.message;
    return std::nullopt;
  }
}

int RunSaveDump(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(file, SaveStore::kMaxFileBytes, bytes, error)) {
    err << "save dump: " << error << "\n";
    return 1;
  }
  DecodeResult decoded = DecodeGameData(bytes);
  if (!decoded.ok()) {
    err << "save dump: " << file << ": " << decoded.error << "\n";
    return 1;
  }
  if (!decoded.warning.empty()) err << "save dump: warning: " << file << ": " << decoded.warning << "\n";
  out << json::Write(GameDataToJson(decoded.data), {.indent = 2}) << "\n";
  return out.good() ? 0 : 1;
}

int RunSaveBuild(const std::string& file, std::istream& in, std::ostream& err) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  json::ParseError parseError;
  std::optional<json::Value> value = json::Parse(text, &parseError);
  if (!value) {
    err << "save build: standard input: " << parseError.ToString() << "\n";
    return 1;
  }
  std::string error;
  std::optional<GameData> data = GameDataFromJson(*value, error);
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
    if (DecodeResult check = DecodeGameData(bytes); !check.ok()) {
      err << "save build: standard input: the game could not read the result: " << check.error << "\n";
      return 1;
    }
    WriteFileAtomically(file, bytes);
  } catch (const std::length_error& e) {
    err << "save build: standard input: " << e.what() << "\n";
    return 1;
  } catch (const std::system_error& e) {
    err << "save build: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace sr
