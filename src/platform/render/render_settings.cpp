/*
 * Works out fog and sky colours from a set of environment values and chooses which set an engine
 * uses. RenderSettings components join a shared live list while enabled, and Active searches that
 * list for the given engine. It returns the values by copy, so the result does not change when the
 * component does.
 */
#include "platform/render/render_settings.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/render/live_list.h"

#include <cmath>

namespace sr {

SR_ENUM(FogMode, {"Linear", 0}, {"Exponential", 1}, {"ExponentialSquared", 2});
SR_ENUM(SkyMode, {"Color", 0}, {"Gradient", 1});

SR_COMPONENT(RenderSettings, Component) {
  // The fields live in the Environment base; name the member type so they convert.
  type.Field<glm::vec4>("ambientColor", &RenderSettings::ambientColor)
      .Field<bool>("fog", &RenderSettings::fog)
      .Field<FogMode>("fogMode", &RenderSettings::fogMode)
      .Field<glm::vec4>("fogColor", &RenderSettings::fogColor)
      .Field<float>("fogDensity", &RenderSettings::fogDensity).AtLeast(0)
      .Field<float>("fogStartDistance", &RenderSettings::fogStartDistance).AtLeast(0)
      .Field<float>("fogEndDistance", &RenderSettings::fogEndDistance).AtLeast(0)
      .Field<SkyMode>("sky", &RenderSettings::sky)
      .Field<glm::vec4>("skyColor", &RenderSettings::skyColor)
      .Field<glm::vec4>("horizonColor", &RenderSettings::horizonColor)
      .Field<glm::vec4>("groundColor", &RenderSettings::groundColor);
}

float Environment::FogVisibility(float distance) const {
  if (!fog) return 1.0f;
  // Without this, a negative distance would be fogged in the squared mode, where the sign is lost.
  distance = std::max(distance, 0.0f);
  switch (fogMode) {
    case FogMode::Linear:
      // An empty or reversed range becomes a hard step at the start distance, which also avoids
      // dividing by zero. Otherwise, with start 10 and end 50, a distance of 20 gives 30 / 40 =
      // 0.75.
      if (fogEndDistance <= fogStartDistance) return distance < fogStartDistance ? 1.0f : 0.0f;
      return math::Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
    case FogMode::Exponential:
      return math::Clamp01(std::exp(-fogDensity * distance));
    case FogMode::ExponentialSquared: {
      const float d = fogDensity * distance;
      return math::Clamp01(std::exp(-d * d));
    }
  }
  return 1.0f;
}

glm::vec4 Environment::SkyColorAt(const glm::vec3& direction) const {
  if (sky == SkyMode::Color) return skyColor;
  const glm::vec3 d = math::Normalize(direction);
  // The factor of 8 completes the blend at d.y = -0.125, about 7 degrees below the horizon.
  if (d.y < 0.0f) {
    // A short blend under the horizon hides the seam where the ground colour begins.
    return glm::mix(horizonColor, groundColor, math::Clamp01(-d.y * 8.0f));
  }
  // The square root brings the sky colour in quickly: at d.y = 0.25 the mix is already half.
  return glm::mix(horizonColor, skyColor, std::sqrt(d.y));
}

RenderSettings::RenderSettings() { ticks_ = false; }
RenderSettings::~RenderSettings() { LiveList<RenderSettings>::Remove(this); }

void RenderSettings::OnEnable() { LiveList<RenderSettings>::Add(this); }
void RenderSettings::OnDisable() { LiveList<RenderSettings>::Remove(this); }

Environment RenderSettings::Active(const Engine& engine) {
  const RenderSettings* fallback = nullptr;
  for (const RenderSettings* settings : LiveList<RenderSettings>::All()) {
    if (&settings->engine() != &engine) continue;
    // Settings on an object that is not persistent win at once, wherever they stand in the list.
    // Persistent ones serve only as a fallback, the first found being kept, and with neither the
    // default Environment is used.
    if (!engine.IsPersistent(settings->transform().root().gameObject())) return settings->environment();
    if (!fallback) fallback = settings;
  }
  return fallback ? fallback->environment() : Environment{};
}

}  // namespace sr
