#pragma once
// PlayerSettings: the options the save file has no room for (mouse look, display, sound levels,
// subtitles, key bindings), kept in "settings.json" beside the save. Written atomically (a
// temporary file renamed over the old one); a file that cannot be read is reported, moved aside
// and replaced by the defaults, never fatal.

#include <filesystem>
#include <map>
#include <string>

namespace sr::player {

struct PlayerSettings {
  float mouseSensitivity = 1.0f;  ///< Multiplier of mouse and right-stick look. [0.1, 5]
  bool invertY = false;
  float fieldOfView = 65.0f;      ///< Degrees. [50, 100]
  int frameRateCap = 60;          ///< Frames per second; 0 uncapped. [0, 300]
  bool vsync = false;
  bool subtitles = true;
  float masterVolume = 1.0f;      ///< [0, 1]
  float musicVolume = 1.0f;       ///< [0, 1]
  float effectsVolume = 1.0f;     ///< [0, 1]
  std::map<std::string, std::string> keyBindings;  ///< Button name → key name, overriding input.yaml.

  bool operator==(const PlayerSettings&) const = default;

  // The settings in force; defaults until loaded.
  static PlayerSettings& Current();

  static constexpr const char* kFileName = "settings.json";
  // Reads `file`: missing gives the defaults quietly; damaged gives the defaults with a warning
  // and the file moved aside to "<name>.bad". Values out of range are clamped. A key binding
  // that is not a key name is left out with a warning naming the file and field, and the rest
  // of the file holds.
  static PlayerSettings Load(const std::filesystem::path& file, std::string* warning = nullptr);
  // Writes through a temporary file renamed into place; false (logged) on failure.
  bool Save(const std::filesystem::path& file) const;
  void Clamp();
};

}  // namespace sr::player
