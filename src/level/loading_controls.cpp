/*
 * Swaps a screen's interface for a loading screen and starts an asynchronous scene load on a
 * press; separately, ends a fixed wait in a designer event while a glow pulses. The two components
 * share no state.
 */
#include "level/loading_controls.h"

#include <cmath>

#include "level/ad_requests.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace sr {

void NextbuttonScript::OnPointerDown(const ui::PointerEvent& /*event*/) {
  // An unknown scene is refused before either panel changes, so a bad name leaves the interface as
  // it was.
  if (engine().scenes().BuildIndexOf(levelname) < 0) {
    log::Error("NextbuttonScript: scene '{}' is not in the build list", levelname);
    return;
  }
  if (loadingscreen) loadingscreen->SetActive(true);
  if (uiToDisable) uiToDisable->SetActive(false);
  async = engine().scenes().LoadSceneAsync(levelname);
}

void DummyLoading::Start() {
  // The component comes in as a parameter, which the coroutine frame keeps; a capture would die
  // with the temporary lambda during the wait.
  StartRoutine("Wait", [](DummyLoading& self) -> Routine {
    co_await Seconds{kWait};
    self.onCompleteLoading.Invoke();
  }(*this));
}

void DummyLoading::Update() {
  // The absolute value keeps the opacity within 0 to 1 and gives one pulse every π/2, about 1.57,
  // seconds.
  if (loadingGlow) loadingGlow->color = {1.0f, 1.0f, 1.0f, std::fabs(std::sin(2.0f * engine().time().time))};
}

void DummyLoading::OnDisable() {
  if (AdRequests* ads = AdRequests::Instance()) ads->HideFullBanner();
}

SR_COMPONENT(NextbuttonScript, Component) {
  type.Field("levelname", &NextbuttonScript::levelname);
  type.Field("loadingscreen", &NextbuttonScript::loadingscreen);
  type.Field("uiToDisable", &NextbuttonScript::uiToDisable);
  type.Field("loadingFill", &NextbuttonScript::loadingFill);
}

SR_COMPONENT(DummyLoading, Component) {
  type.Field("loadingGlow", &DummyLoading::loadingGlow);
  type.Field("onCompleteLoading", &DummyLoading::onCompleteLoading);
}

}  // namespace sr
