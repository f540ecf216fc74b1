/*
 * Checks that Save and Load keep the settings intact and that Load copes with poor input in three
 * ways. Numbers out of range are clamped, a bad key binding is dropped with a warning, and a file
 * that is damaged as a whole gives the defaults and is renamed with ".bad" added. Each test works
 * in temporary directories.
 */
#include "player/player_settings.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sr::player {
namespace {

// Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end of the
// statement, so the file is complete before it is loaded.
std::filesystem::path Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(PlayerSettings, RoundTripsAndClampsWhatItReads) {
  testing::TempDir dir;
  PlayerSettings s;
  s.mouseSensitivity = 2.5f;
  s.invertY = true;
  s.frameRateCap = 144;
  s.vsync = true;
  s.musicVolume = 0.4f;
  s.keyBindings["Reload"] = "T";
  ASSERT_TRUE(s.Save(dir.path() / "settings.json"));
  EXPECT_EQ(PlayerSettings::Load(dir.path() / "settings.json"), s);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.bad"));

  const auto wild = Write(dir.path() / "wild.json", R"({"mouseSensitivity": 90, "fieldOfView": 10, "masterVolume": -1})");
  const PlayerSettings clamped = PlayerSettings::Load(wild);
  // 90 comes down to the upper limit of 5, while the field of view of 10 rises to 50 and the
  // volume of -1 to 0.
  EXPECT_EQ(clamped.mouseSensitivity, 5.0f);
  EXPECT_EQ(clamped.fieldOfView, 50.0f);
  EXPECT_EQ(clamped.masterVolume, 0.0f);
  EXPECT_EQ(clamped.effectsVolume, 1.0f) << "members left out keep their defaults";

  std::string warning;
  EXPECT_EQ(PlayerSettings::Load(dir.path() / "none.json", &warning), PlayerSettings{});
  EXPECT_TRUE(warning.empty()) << "a first run has no file and nothing to warn of";

  // A binding that is no key name costs only itself.
  const auto binding = Write(dir.path() / "binding.json", R"({"invertY": true, "keyBindings": {"Jump": 3, "Run": "G"}})");
  const PlayerSettings kept = PlayerSettings::Load(binding, &warning);
  EXPECT_TRUE(kept.invertY);
  EXPECT_EQ(kept.keyBindings, (std::map<std::string, std::string>{{"Run", "G"}}));
  // The warning names the file and the field, so a player can find the entry to correct.
  EXPECT_NE(warning.find("binding.json: keyBindings.Jump: not a key name"), std::string::npos) << warning;
  EXPECT_TRUE(std::filesystem::exists(binding)) << "the file is not damaged";
}

TEST(PlayerSettings, ADamagedFileGivesTheDefaultsWithAWarningAndIsKeptAside) {
  const char* damaged[] = {
      "{\"mouseSensitivity\": 2,",          // cut short
      "[1, 2]",                            // not an object
      "{\"invertY\": \"yes\"}",            // wrong type
      "\xff\xfe garbage",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // A new directory for each text, so a ".bad" file from an earlier case cannot satisfy the
    // checks.
    testing::TempDir dir;
    const auto file = Write(dir.path() / "settings.json", text);
    std::string warning;
    EXPECT_EQ(PlayerSettings::Load(file, &warning), PlayerSettings{});
    EXPECT_NE(warning.find("damaged"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
    std::ifstream aside(dir.path() / "settings.json.bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text) << "the old file is kept as it was";
  }
}

}  // namespace
}  // namespace sr::player
