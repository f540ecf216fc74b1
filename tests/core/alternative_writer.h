#pragma once
// Writes a GameData graph in the other valid ways MS-NRBF allows, none of which our encoder
// (nor, for most, the reference) uses: the reader must find the same graph in each.

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_data.h"

namespace sr::testing {

struct AlternativeForm {
  std::string library = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  std::int32_t libraryId = 2;
  std::int32_t rootId = 1;
  bool untyped = false;            // ClassWithMembers: no member types, primitives as MemberPrimitiveTyped
  bool reverseMembers = false;     // members declared in reverse order
  bool extraMembers = false;       // members the reader does not know, before and after
  bool objectsFirst = false;       // sLevels, rewards and arrays before the root: forward references
  bool noClassWithId = false;      // every object with its full class description
  bool objectArray = false;        // slevels as ArraySingleObject instead of BinaryArray
  int idArrayForm = 0;             // 0 ArraySinglePrimitive, 1 BinaryArray Single, 2 BinaryArray SingleOffset from 0
  int nullRuns = 0;                // 0 as .NET, 1 each null alone, 2 always ObjectNullMultiple
  bool enumsByReference = false;   // enum values as top-level objects referred to, not nested
  bool stringsByReference = false; // names as top-level strings referred to; equal names share one
  bool libraryInValue = false;     // another library declared in a member's value position
  bool unreferencedNoise = false;  // a system class object and a string nothing refers to
  std::int32_t idBase = 1000;      // ids of everything but root and library count up from here
};

std::vector<std::uint8_t> WriteAlternative(const GameData& data, const AlternativeForm& form);

}  // namespace sr::testing
