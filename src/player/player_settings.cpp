/*
 * Keeps the player's settings in memory and moves them to and from a JSON file. Load reads the
 * whole file, Parse turns it into a record and clamps it, and any error on the way ends in one
 * shared branch that sets the file aside and returns defaults. Save writes the same member names
 * that Parse reads. The two lists must stay in step, because a name missing from the file is no
 * error and just leaves the default.
 */
#include "player/player_settings.h"

#include "core/save_store.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace sr::player {

// Built on the first call and the same object ever after; loading assigns into it, so references
// held elsewhere stay valid and see the new values.
PlayerSettings& PlayerSettings::Current() {
  static PlayerSettings current;
  return current;
}

void PlayerSettings::Clamp() {
  // Out-of-range values move to the nearest end: a sensitivity of 7 becomes 5, a field of view of
  // 40 becomes 50, and a negative frame rate cap becomes 0, which means uncapped.
  mouseSensitivity = std::clamp(mouseSensitivity, 0.1f, 5.0f);
  fieldOfView = std::clamp(fieldOfView, 50.0f, 100.0f);
  frameRateCap = std::clamp(frameRateCap, 0, 300);
  masterVolume = std::clamp(masterVolume, 0.0f, 1.0f);
  musicVolume = std::clamp(musicVolume, 0.0f, 1.0f);
  effectsVolume = std::clamp(effectsVolume, 0.0f, 1.0f);
}

namespace {

// Reads one member into `out`; a member of the wrong type is an error naming it.
bool ReadMember(const json::Value& root, std::string_view key, float& out, std::string& error) {
  const json::Value* v = root.Find(key);
  // An absent member counts as success and leaves `out` at its default, so a file with fewer
  // members still loads.
  if (!v) return true;
  if (!v->is_number() || !v->AsFloat()) {
    error = std::string(key) + " is not a number";
    return false;
  }
  out = *v->AsFloat();
  return true;
}
bool ReadMember(const json::Value& root, std::string_view key, int& out, std::string& error) {
  const json::Value* v = root.Find(key);
  if (!v) return true;
  const auto n = v->is_number() ? v->AsInt64() : std::nullopt;
  // The range is tested before the cast, so the value fits an int. It is wider than the setting's
  // own: 500 passes here and is clamped to 300 later, while 250000 rejects the file.
  if (!n || *n < -100000 || *n > 100000) {
    error = std::string(key) + " is not a whole number";
    return false;
  }
  out = static_cast<int>(*n);
  return true;
}
bool ReadMember(const json::Value& root, std::string_view key, bool& out, std::string& error) {
  const json::Value* v = root.Find(key);
  if (!v) return true;
  if (!v->is_bool()) {
    error = std::string(key) + " is not true or false";
    return false;
  }
  out = v->AsBool();
  return true;
}

std::optional<PlayerSettings> Parse(const std::string& text, std::string& error, std::vector<std::string>& notes) {
  json::ParseError parseError;
  const std::optional<json::Value> root = json::Parse(text, &parseError);
  if (!root) {
    error = parseError.ToString();
    return std::nullopt;
  }
  if (!root->is_object()) {
    error = "the file is not a JSON object";
    return std::nullopt;
  }
  PlayerSettings s;
  // The chain stops at the first failure, so `error` names the first bad member and the
  // half-filled record is dropped.
  if (!ReadMember(*root, "mouseSensitivity", s.mouseSensitivity, error) ||
      !ReadMember(*root, "invertY", s.invertY, error) || !ReadMember(*root, "fieldOfView", s.fieldOfView, error) ||
      !ReadMember(*root, "frameRateCap", s.frameRateCap, error) || !ReadMember(*root, "vsync", s.vsync, error) ||
      !ReadMember(*root, "subtitles", s.subtitles, error) ||
      !ReadMember(*root, "masterVolume", s.masterVolume, error) ||
      !ReadMember(*root, "musicVolume", s.musicVolume, error) ||
      !ReadMember(*root, "effectsVolume", s.effectsVolume, error)) {
    return std::nullopt;
  }
  // A bad binding costs only itself: its action keeps the designed keys.
  if (const json::Value* keys = root->Find("keyBindings")) {
    if (!keys->is_object()) {
      notes.push_back("keyBindings is not an object; every action keeps its default keys");
    } else {
      for (const json::Member& m : keys->members()) {
        // Only the JSON type is tested here; whether the string names a real key is left to the
        // code that applies the bindings.
        if (m.value.is_string()) {
          s.keyBindings[m.key] = m.value.AsString();
        } else {
          notes.push_back("keyBindings." + m.key + ": not a key name; the action keeps its default keys");
        }
      }
    }
  }
  s.Clamp();
  return s;
}

}  // namespace

PlayerSettings PlayerSettings::Load(const std::filesystem::path& file, std::string* warning) {
  std::error_code ec;
  // With an error code passed in, a failed lookup gives false instead of throwing, so a path that
  // cannot be examined is treated as a missing file.
  if (!std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // A failed open is noticed here too, since it leaves the stream in its failed state.
  if (!in) error = "it cannot be read";
  std::optional<PlayerSettings> loaded;
  // Exactly 1048576 bytes still pass. The test comes before parsing, so a huge file costs the read
  // but not the parse.
  if (error.empty() && text.str().size() > (1u << 20)) error = "it is larger than 1 MiB";
  std::vector<std::string> notes;
  if (error.empty()) loaded = Parse(text.str(), error, notes);
  if (loaded) {
    for (const std::string& note : notes) {
      log::Warning("{}: {}", file.string(), note);
      // Notes are added to the caller's text one per line, whereas the damage message further down
      // replaces it.
      if (warning) *warning += (warning->empty() ? "" : "\n") + file.string() + ": " + note;
    }
    return *loaded;
  }

  std::filesystem::path aside = file;
  // Appends to the name itself: "settings.json" becomes "settings.json.bad". An older file of that
  // name is replaced by the rename.
  aside += ".bad";
  std::filesystem::rename(file, aside, ec);
  const std::string message = "Settings file " + file.string() + " is damaged (" + error +
                              "); using the default settings" +
                              (ec ? std::string() : ", the old file kept as " + aside.string());
  log::Warning("{}", message);
  if (warning) *warning = message;
  return {};
}

bool PlayerSettings::Save(const std::filesystem::path& file) const {
  json::Value root = json::Value::Object();
  root.Set("mouseSensitivity", json::Value::Number(mouseSensitivity));
  root.Set("invertY", json::Value::Bool(invertY));
  root.Set("fieldOfView", json::Value::Number(fieldOfView));
  root.Set("frameRateCap", json::Value::Number(frameRateCap));
  root.Set("vsync", json::Value::Bool(vsync));
  root.Set("subtitles", json::Value::Bool(subtitles));
  root.Set("masterVolume", json::Value::Number(masterVolume));
  root.Set("musicVolume", json::Value::Number(musicVolume));
  root.Set("effectsVolume", json::Value::Number(effectsVolume));
  json::Value keys = json::Value::Object();
  for (const auto& [button, key] : keyBindings) keys.Set(button, json::Value::String(key));
  root.Set("keyBindings", std::move(keys));
  std::string text = json::Write(root, {.indent = 2});
  text += '\n';
  try {
    // Failure arrives as an exception and is turned into false here, so callers need only test the
    // result.
    WriteFileAtomically(file.string(), std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const std::system_error& e) {
    log::Error("Settings not saved to {}: {}", file.string(), e.what());
    return false;
  }
  return true;
}

}  // namespace sr::player
