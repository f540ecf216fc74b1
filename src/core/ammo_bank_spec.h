#pragma once
// AmmoBankSpec: the ammunition bank a weapon entry gives the player. It names the kind of round
// and the magazine size; the player framework's inventory builds its own bank from it when a
// level arms the player (the bank filled to `capacity`, plus spare rounds of `unitType`).

#include <cstdint>
#include <string>

namespace sr {

struct AmmoBankSpec {
  std::string unitType;          // the kind of ammunition unit ("RifleRound"); spare rounds are counted per kind
  std::int32_t capacity = 10;    // rounds in a full magazine
  bool reloadable = true;        // the bank refills from spare rounds
  bool removeWhenEmpty = false;  // the bank is taken from the inventory once it runs dry (thrown weapons)
};

}  // namespace sr
