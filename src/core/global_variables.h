#pragma once
// GlobalVariables: global mission values. Nothing of it is saved.

#include <cstdint>

namespace sr {

struct GlobalVariables {
  // Running total shown by the HUD kill counter, which increments it; never reset while the
  // application runs.
  std::int32_t killcount = 0;
  bool doorOpened = false;   // nothing reads or writes it
  bool haveKeycard = false;  // nothing reads or writes it
};

}  // namespace sr
