// The seams through which the level flow reaches parts of the game that plug in later.
#include "level/ad_requests.h"
#include "level/analytics_events.h"
#include "level/menu_music.h"
#include "level/objective_targets.h"
#include "level/touch_look.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace sr {

AdRequests::~AdRequests() = default;
ObjectiveTargets::~ObjectiveTargets() = default;
TouchLook::~TouchLook() = default;
MenuMusic::~MenuMusic() = default;

SR_COMPONENT(AdRequests, Component) {}
SR_COMPONENT(ObjectiveTargets, Component) {}
SR_COMPONENT(TouchLook, Component) {}
SR_COMPONENT(MenuMusic, Component) {}

namespace analytics {

void LogEvent(std::string_view name) { log::Info("Analytics event: {}", name); }

}  // namespace analytics
}  // namespace sr
