#pragma once
// GameData <-> the bytes of the save file: an [MS-NRBF] object graph rooted in
// GameData, with every class in the library "Assembly-CSharp, Version=0.0.0.0,
// Culture=neutral, PublicKeyToken=null".
//
// Encoding writes exactly the bytes the reference serializer (.NET / mono BinaryFormatter)
// writes for the same graph: the records in the game's order (root, arrays, sLevels
// objects, rewards, each in the order first met), ids from one counter in the order the
// reference's id generator hands them out (negative for enumeration values written in place),
// the first object of each class with its full description and later ones as ClassWithId, and
// runs of null array entries as ObjectNull / ObjectNullMultiple256 / ObjectNullMultiple. An
// sLevels or LevelReward held by several owners (the same shared_ptr) is written once and
// referred to by id. Every non-empty `name` is a string object of its own (a C# program could
// also share one string object between entries; the reference then writes it once); every
// empty name is the one empty string object of .NET (String.Empty), written once.
//
// Decoding accepts every way the format can express the graph (see nrbf_reader.h): shared
// objects, null runs, strings and references to them, other library versions, records with or
// without member types, arrays as BinaryArray or ArraySingle*, objects in any order. Members are
// found by name; extra members are ignored; a missing member, a value of another type, an
// enumeration value outside its enumeration, a root of another class or any damage is an error.
// Decoding is pure: it changes nothing but its result.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_data.h"
#include "core/nrbf_document.h"

namespace sr {

inline constexpr std::string_view kSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// More `slevels` entries than this is an error: far beyond any level list, and it keeps a tiny
// file of null runs from asking for a huge vector.
inline constexpr std::size_t kMaxSavedLevels = 65536;

std::vector<std::uint8_t> EncodeGameData(const GameData& data);
// Replaces the contents of `out` (reusing its storage).
void EncodeGameData(const GameData& data, std::vector<std::uint8_t>& out);

struct DecodeResult {
  GameData data;
  // One line, or empty on success: "byte 120: truncated: ..." for damage,
  // "GameData.slevels[3].reward: ..." for a graph that is not a GameData.
  std::string error;
  // One line when the data was read but something was passed over ("12 bytes after the end of
  // the stream are ignored"); empty otherwise.
  std::string warning;
  bool ok() const { return error.empty(); }
};

DecodeResult DecodeGameData(std::span<const std::uint8_t> bytes);
DecodeResult DecodeGameData(const nrbf::Document& document);

}  // namespace sr
