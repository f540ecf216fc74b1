#pragma once
// `stormreach save dump FILE` and `stormreach save build FILE`, and the JSON
// form of a GameData they share.
//
// The JSON is one object whose keys are GameData's member names in member order:
//   {"slevels": [...] | null, "levels": null, "mainWeaponIds": [1, 2] | null,
//    "sideWeaponIds": [...] | null, "score": 0, "headshots": 0, "killcount": 0,
//    "aimAssist": false, "autoFire": true, "resolutionIdx": 0, "qualityIdx": 0,
//    "dynamicLighting": true, "sensitivity": 1.5, "curWeaponId": -1, "curSideWeaponId": -1,
//    "tutFinished": false, "firstTime": true}
// Each `slevels` entry is null or {"name": null | "text", "sceneIdx": 0, "group": 0,
// "status": 1, "id": 0, "reward": null | {"time": 12.5, "killCount": 3, "headshots": 1,
// "score": 60}}. Enumerations are numbers; floats are written in the shortest form that reads
// back as the same 32-bit float, and "NaN", "Infinity", "-Infinity" (strings) stand for the
// values JSON has no number for. `levels` is always null.
//
// JSON has no object identity: every JSON object and string is an object of its own, so a file
// in which two entries share one reward object dumps to JSON whose build writes two rewards.
// Build takes every member, in any order; a missing, unknown or repeated key, a value of the
// wrong type or out of range is an error naming its line and column.

#include <iosfwd>
#include <optional>
#include <string>

#include "core/game_data.h"
#include <string_view>

namespace sr {

// The JSON text of `data`, indented by `indent` spaces a level (-1: one line).
std::string GameDataToJson(const GameData& data, int indent = 2);
// On failure returns none and sets `error` to one line ("line 3, column 12: score: ...").
std::optional<GameData> GameDataFromJson(std::string_view text, std::string& error);

// Prints the save file as indented JSON on `out`. Returns 0, or 1 with a one-line error on
// `err` when the file cannot be read or is no save.
int RunSaveDump(const std::string& file, std::ostream& out, std::ostream& err);

// Reads that JSON from `in` and writes the save it describes to `file` (atomically, as the game
// saves). Returns 0, or 1 with a one-line error on `err`.
int RunSaveBuild(const std::string& file, std::istream& in, std::ostream& err);

}  // namespace sr
