/*
 * Describes a light's fields to the registry and keeps enabled lights in a process-wide LiveList,
 * from which All copies out those of one engine.
 */
#include "platform/render/light.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/live_list.h"

namespace sr {

SR_ENUM(LightType, {"Directional", 0}, {"Point", 1}, {"Spot", 2});

SR_COMPONENT(Light, Component) {
  type.Field("lightType", &Light::type)  // "type" names the component in data
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity).AtLeast(0)
      .Field("range", &Light::range).AtLeast(0)
      .Field("spotAngle", &Light::spotAngle).Above(0).AtMost(179);  // degrees
}

Light::Light() { ticks_ = false; }
// Does nothing if OnDisable already took the light out; otherwise it keeps a dangling pointer out
// of the list.
Light::~Light() { LiveList<Light>::Remove(this); }

void Light::OnEnable() { LiveList<Light>::Add(this); }
void Light::OnDisable() { LiveList<Light>::Remove(this); }

glm::vec3 Light::direction() const { return transform().forward(); }

std::vector<Light*> Light::All(const Engine& engine) {
  std::vector<Light*> lights;
  for (Light* light : LiveList<Light>::All()) {
    if (&light->engine() == &engine) lights.push_back(light);
  }
  return lights;
}

}  // namespace sr
