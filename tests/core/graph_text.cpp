/*
 * Turns GameData into text with one field per line and back, so that saved states can be compared
 * and written by hand. Besides the values it keeps the object graph: a level or reward used more
 * than once is written once and then referred to by the index of its first use. The reader
 * resolves such references at once, so the lines must come in order, with the slevels line before
 * the L lines and each reference after its target.
 */
#include "graph_text.h"

#include <fmt/format.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sr::testing {
namespace {

// Writes the bit pattern, so the value comes back exactly, without decimal rounding: 1.5 becomes
// 3fc00000.
std::string Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return fmt::format("{:08x}", b);
}

float FromBits(const std::string& s) {
  auto b = static_cast<std::uint32_t>(std::stoul(s, nullptr, 16));
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// Keeps a missing list apart from an empty one: null against 0. The ids -1, 4, 2 become "3 -1 4
// 2".
std::string Ints(const std::optional<std::vector<std::int32_t>>& ids) {
  if (!ids) return "null";
  std::string s = std::to_string(ids->size());
  for (std::int32_t id : *ids) s += fmt::format(" {}", id);
  return s;
}

std::string Hex(const std::string& s) {
  std::string out;
  // Without unsigned, bytes from 0x80 up would be negative and take more than two digits. Hex also
  // keeps spaces in a name from being taken for field separators.
  for (unsigned char c : s) out += fmt::format("{:02x}", c);
  return out;
}

std::string Unhex(const std::string& s) {
  std::string out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
  return out;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ' ')) fields.push_back(field);
  return fields;
}

// Field 0 is the key and field 1 the count, so the ids start at field 2. A line with fewer ids
// than announced throws.
std::optional<std::vector<std::int32_t>> ParseInts(const std::vector<std::string>& f) {
  if (f.at(1) == "null") return std::nullopt;
  std::vector<std::int32_t> ids(std::stoul(f.at(1)));
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = std::stoi(f.at(2 + i));
  return ids;
}

}  // namespace

std::string ToGraphText(const GameData& g) {
  std::string o;
  const auto line = [&](std::string_view key, const std::string& value) { o += fmt::format("{} {}\n", key, value); };
  line("score", std::to_string(g.score));
  line("headshots", std::to_string(g.headshots));
  line("killcount", std::to_string(g.killcount));
  line("aimAssist", g.aimAssist ? "1" : "0");
  line("autoFire", g.autoFire ? "1" : "0");
  line("resolutionIdx", std::to_string(g.resolutionIdx));
  line("qualityIdx", std::to_string(g.qualityIdx));
  line("dynamicLighting", g.dynamicLighting ? "1" : "0");
  line("sensitivity", Bits(g.sensitivity));
  line("curWeaponId", std::to_string(g.curWeaponId));
  line("curSideWeaponId", std::to_string(g.curSideWeaponId));
  line("tutFinished", g.tutFinished ? "1" : "0");
  line("firstTime", g.firstTime ? "1" : "0");
  // Fixed text; the reader skips this key.
  line("levels", "null");
  line("main", Ints(g.mainWeaponIds));
  line("side", Ints(g.sideWeaponIds));
  if (!g.slevels) {
    line("slevels", "null");
    return o;
  }
  const auto& levels = *g.slevels;
  line("slevels", std::to_string(levels.size()));
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto& s = levels[i];
    o += fmt::format("L {} ", i);
    if (!s) {
      o += "null\n";
      continue;
    }
    // Compares pointers, not contents: two separate levels with equal values are both written in
    // full.
    size_t same = 0;
    while (same < i && levels[same] != s) ++same;
    if (same < i) {
      o += fmt::format("same {}\n", same);
      continue;
    }
    // The prefix tells an empty name, written as "s:", from a missing one, written as "-".
    if (s->name) {
      o += "s:";
      o += Hex(*s->name);
    } else {
      o += "-";
    }
    o += fmt::format(" {} {} {} {} ", s->sceneIdx, static_cast<int>(s->group), static_cast<int>(s->status), s->id);
    if (!s->reward) {
      o += "-";
    } else {
      // Looks for the first earlier level with the same reward object and steps over null levels.
      // If levels 0 and 2 share a reward, level 2 ends in R0.
      size_t shared = 0;
      while (shared < i && !(levels[shared] && levels[shared]->reward == s->reward)) ++shared;
      if (shared < i) {
        o += fmt::format("R{}", shared);
      } else {
        // Time, kills, headshots and score, for example r:3fc00000:3:1:7.
        o += fmt::format("r:{}:{}:{}:{}", Bits(s->reward->time), s->reward->killCount, s->reward->headshots,
                         s->reward->score);
      }
    }
    o += "\n";
  }
  return o;
}

// Also accepts two short forms that ToGraphText does not produce: "side main" copies the main
// list, which must come earlier, and S with an index copies the name of an earlier level.
GameData FromGraphText(const std::string& text) {
  GameData g;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    if (raw.empty()) continue;
    const std::vector<std::string> f = Split(raw);
    const std::string& k = f.at(0);
    if (k == "score") g.score = std::stoi(f.at(1));
    else if (k == "headshots") g.headshots = std::stoi(f.at(1));
    else if (k == "killcount") g.killcount = std::stoi(f.at(1));
    else if (k == "aimAssist") g.aimAssist = f.at(1) == "1";
    else if (k == "autoFire") g.autoFire = f.at(1) == "1";
    else if (k == "resolutionIdx") g.resolutionIdx = std::stoi(f.at(1));
    else if (k == "qualityIdx") g.qualityIdx = std::stoi(f.at(1));
    else if (k == "dynamicLighting") g.dynamicLighting = f.at(1) == "1";
    else if (k == "sensitivity") g.sensitivity = FromBits(f.at(1));
    else if (k == "curWeaponId") g.curWeaponId = std::stoi(f.at(1));
    else if (k == "curSideWeaponId") g.curSideWeaponId = std::stoi(f.at(1));
    else if (k == "tutFinished") g.tutFinished = f.at(1) == "1";
    else if (k == "firstTime") g.firstTime = f.at(1) == "1";
    else if (k == "levels") continue;
    else if (k == "main") g.mainWeaponIds = ParseInts(f);
    else if (k == "side") g.sideWeaponIds = f.at(1) == "main" ? g.mainWeaponIds : ParseInts(f);
    else if (k == "slevels") {
      // Creates the given number of null entries, and the L lines fill them by index. A level
      // without a line stays null.
      if (f.at(1) == "null") g.slevels.reset();
      else g.slevels.emplace(std::stoul(f.at(1)));
    } else if (k == "L") {
      // Throws if no slevels line has set up the list before.
      auto& levels = g.slevels.value();
      const size_t i = std::stoul(f.at(1));
      if (f.at(2) == "null") continue;
      if (f.at(2) == "same") {
        // Copies the pointer, so both entries are one object again.
        levels.at(i) = levels.at(std::stoul(f.at(3)));
        continue;
      }
      auto s = std::make_shared<sLevels>();
      const std::string& name = f.at(2);
      if (name == "-") s->name.reset();
      else if (name[0] == 'S') s->name = levels.at(std::stoul(name.substr(1)))->name;
      else s->name = Unhex(name.substr(2));
      s->sceneIdx = std::stoi(f.at(3));
      s->group = static_cast<Group>(std::stoi(f.at(4)));
      s->status = static_cast<Status>(std::stoi(f.at(5)));
      s->id = std::stoi(f.at(6));
      const std::string& r = f.at(7);
      if (r == "-") {
        s->reward = nullptr;
      } else if (r[0] == 'R') {
        // Shares the reward object rather than copying it. The level referred to must already be
        // read and must not be null.
        s->reward = levels.at(std::stoul(r.substr(1)))->reward;
      } else {
        std::vector<std::string> p;
        std::istringstream parts(r.substr(2));
        std::string part;
        while (std::getline(parts, part, ':')) p.push_back(part);
        s->reward = std::make_shared<LevelReward>(
            LevelReward{FromBits(p.at(0)), std::stoi(p.at(1)), std::stoi(p.at(2)), std::stoi(p.at(3))});
      }
      levels.at(i) = s;
    } else {
      // A misspelt key fails here instead of silently leaving its field at the default.
      throw std::runtime_error("unknown graph text line: " + raw);
    }
  }
  return g;
}

}  // namespace sr::testing
