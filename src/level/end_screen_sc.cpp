/*
 * Gives the closing screen its one action, a jump to build index 0, bound by name.
 */
#include "level/end_screen_sc.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"

namespace sr {

void EndScreenSc::OKButton() { engine().scenes().LoadScene(0); }

SR_COMPONENT(EndScreenSc, Component) { type.Operation("OKButton", &EndScreenSc::OKButton); }

}  // namespace sr
