/*
 * Gives the pure virtual destructor the body that derived destructors call, and registers the
 * component.
 */
#include "core/sound_cues.h"

#include "platform/engine/registry.h"

namespace sr {

SoundCues::~SoundCues() = default;

SR_COMPONENT(SoundCues, Component) {}

}  // namespace sr
