#pragma once
// GlobalGameSetting: the player's options. Changes apply at once where they are read and
// persist only through the save file. The options menu keeps autofire and aimassist from being
// on together.

#include <cstdint>

namespace sr {

struct GlobalGameSetting {
  bool dynamicLighting = true;   // muzzle-flash lights are on only while set
  float musicVolume = 1;         // fraction; kept, neither read nor saved
  float SfxVolume = 1;           // fraction; kept, neither read nor saved
  bool autofire = false;         // the crosshair fires by itself; manual fire is ignored then
  std::int32_t resolutionSettingIdx = 0;  // entry of the options' resolution list; saved, applied nowhere
  std::int32_t QualitSettingIdx = 0;      // the platform quality level chosen
  bool aimassist = false;        // crosshair aim assist
  float sensitivity = 0;         // multiplier of the touch look input; 0 turns touch look off
};

}  // namespace sr
