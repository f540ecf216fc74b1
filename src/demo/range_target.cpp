/*
 * Damage drains health and starts the fall, Update turns the time since then into a tilt, and
 * StandUp restores pose and health. `down_` ties them together: while it is set, hits are ignored
 * and the fall is animated. The hit and damage totals run on across resets.
 */
#include "demo/range_target.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"

#include <algorithm>
#include <cmath>

namespace sr::demo {

void RangeTarget::Awake() {
  health_ = MaxHealth;
  upright_ = transform().localRotation();
}

void RangeTarget::Damage(float amount) {
  // A NaN let through here would stay in `damageTaken_` for good.
  if (down_ || !std::isfinite(amount) || amount <= 0) return;
  ++hits_;
  // Counts the full blow, beyond the health left: 50 against 40 adds 50.
  damageTaken_ += amount;
  health_ = std::max(0.0f, health_ - amount);
  if (health_ > 0) return;
  down_ = true;
  fallStartedAt_ = time().time;
  // The wait covers fall and rest: 0.35 + 3 = 3.35 seconds.
  if (resetDelay > 0) Invoke("StandUp", fallDuration + resetDelay);
}

void RangeTarget::StandUp() {
  // Otherwise a target raised early and felled again would be lifted by the older timer.
  CancelInvoke("StandUp");
  down_ = false;
  health_ = MaxHealth;
  angle_ = 0;
  transform().set_localRotation(upright_);
}

void RangeTarget::Update() {
  if (!down_ || angle_ >= 90.0f) return;
  // A zero duration counts as finished, which avoids the division and lays the target flat at
  // once.
  const float t = fallDuration > 0 ? (time().time - fallStartedAt_) / fallDuration : 1.0f;
  angle_ = 90.0f * math::Clamp01(t * t);  // speeds up as it goes over
  transform().set_localRotation(upright_ * math::AngleAxis(-angle_, math::kRight));
}

SR_COMPONENT(RangeTarget, Component) {
  type.Field("MaxHealth", &RangeTarget::MaxHealth).Above(0)
      .Field("fallDuration", &RangeTarget::fallDuration).AtLeast(0)
      .Field("resetDelay", &RangeTarget::resetDelay).AtLeast(0)
      .Operation("StandUp", &RangeTarget::StandUp)
      .Message("Damage", &RangeTarget::Damage);
}

}  // namespace sr::demo
