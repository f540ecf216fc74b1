/*
 * Keeps the object's sound source from start and writes its pan, within -1 to 1, on each update
 * while the source exists.
 */
#include "audio/war_ambiance_script.h"

#include <cmath>

#include "platform/engine/registry.h"
#include "platform/engine/time.h"

namespace sr {

void WarAmbianceScript::Start() { source = Ref<AudioSource>(GetComponent<AudioSource>()); }

void WarAmbianceScript::Update() {
  if (AudioSource* s = source.get()) s->set_panStereo(std::sin(time().time));
}

SR_COMPONENT(WarAmbianceScript, Component) {}

}  // namespace sr
