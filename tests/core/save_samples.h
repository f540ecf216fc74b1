#pragma once
// GameData graphs shared by the save tests, the golden files and the interop test.

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/game_data.h"

namespace sr::testing {

// What the game writes on a first run with an 8-level campaign: the first level unlocked,
// every level with a zero reward, the starter weapons (-1) owned and equipped.
GameData SampleNewGame();
// A campaign in progress: cleared levels with results, one level without a reward record
// (null reward), bought weapons, changed options.
GameData SampleProgress();
// `slevels` null and empty weapon arrays.
GameData SampleNullLevels();
// No levels, empty weapon arrays, weapon arrays null.
GameData SampleEmptyLists();
// Everything the format can say about this graph beyond what the game writes: shared reward
// objects (next to each other and apart), an sLevels entry twice, null runs of 1, 2 and 300,
// non-null names (empty, non-ASCII), non-zero sceneIdx, group and id, extreme integers and
// floats (-0, NaN, infinity, the smallest subnormal).
GameData SampleVariants();

// The samples with golden files, by file stem: tests/core/golden/<stem>.save (and .json).
std::vector<std::pair<std::string, GameData>> GoldenSamples();

// A random graph over everything the C++ model can hold (and so the encoder can write).
GameData RandomGameData(std::mt19937& rng);

// A 100-level game as the game saves it: the benchmark's graph.
GameData SampleHundredLevels();

// Same values, bits and sharing (compares graph texts).
bool SameGraph(const GameData& a, const GameData& b);

}  // namespace sr::testing
