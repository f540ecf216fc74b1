#pragma once
// The damage record that travels with the "Damage" message when a plain amount is not enough:
// how much, what dealt it, who is ultimately responsible, and of what kind.

#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace sr::fps {

enum class DamageType { Unknown = 0, KillZone = 1, Fall = 2, Impact = 3, Bullet = 4, Explosion = 5 };

struct DamageInfo {
  DamageInfo() = default;
  // The source is also the one responsible.
  DamageInfo(float damage, Ref<Transform> source, DamageType type)
      : Damage(damage), Source(source), OriginalSource(source), Type(type) {}
  DamageInfo(float damage, Ref<Transform> source, Ref<Transform> originalSource, DamageType type)
      : Damage(damage), Source(source), OriginalSource(originalSource), Type(type) {}

  float Damage = 0;  ///< Health points.
  Ref<Transform> Source;
  Ref<Transform> OriginalSource;
  DamageType Type = DamageType::Unknown;
};

}  // namespace sr::fps
