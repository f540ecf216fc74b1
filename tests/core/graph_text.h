#pragma once
// Graph text: the line format in which tests and benchmarks hand a GameData graph to the
// reference serializer (tests/core/reference/save_reference.cs describes it) and compare what
// it read. Object sharing is part of it: "L i same j" for an entry that is entry j's sLevels
// object, "Rj" for a reward that is entry j's reward object. C++ names are values, so this side
// never writes "Sj" (a shared string object); reading "Sj" copies entry j's name.

#include <string>

#include "core/game_data.h"

namespace sr::testing {

std::string ToGraphText(const GameData& data);
// Throws std::runtime_error on a line it cannot read.
GameData FromGraphText(const std::string& text);

}  // namespace sr::testing
