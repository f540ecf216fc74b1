/*
 * Registers TriggerRecorder, so a scene's YAML can create it by type name.
 */
#include "component_fixture.h"

namespace sr::testing {

SR_COMPONENT(TriggerRecorder, Component) {}

}  // namespace sr::testing
