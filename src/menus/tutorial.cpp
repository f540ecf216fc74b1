#include "menus/tutorial.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace sr::menus {
namespace {

bool Finished() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->tutFinished;
}

void Show(Ref<GameObject>& panel, bool show) {
  if (panel) panel->SetActive(show);
}

}  // namespace

void Tutorial::OnEnable() { Invoke("StartTutorial", 1.0f); }
void Tutorial::OnDisable() { CancelInvoke("StartTutorial"); }

void Tutorial::StartTutorial() {
  if (Finished()) return;
  phase = Phase::one;
  fps::GlobalPause::SetPaused(true);
  Show(moveTut, true);
}

void Tutorial::LookTut() {
  if (Finished()) return;
  phase = Phase::two;
  fps::GlobalPause::SetPaused(true);
  Show(lookTut, true);
  FinishTut();
}

void Tutorial::FinishTut() {
  if (GameManager* gm = GameManager::Instance()) gm->tutFinished = true;
}

void Tutorial::Completed() {
  if (GameManager* gm = GameManager::Instance()) gm->firstTime = false;
}

void Tutorial::UnPaused() {
  fps::GlobalPause::SetPaused(false);
  Show(moveTut, false);
  Show(lookTut, false);
}

void TutClick::Start() {
  if (!tutorial) tutorial = Ref<Tutorial>(gameObject().GetComponentInParent<Tutorial>());
}

void TutClick::Update() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || !tutorial) return;
  float x;
  if (in->TouchCount() > 0) {
    x = in->GetTouch(0).position.x;
  } else if (in->GetMouseButton(0)) {
    x = in->MousePosition().x;
  } else {
    return;
  }
  const float half = static_cast<float>(Screen::width() / 2);
  const bool counts = tutorial->phase == Phase::two ? x > half : x < half;
  if (!counts) return;
  gameObject().SetActive(false);
  fps::GlobalPause::SetPaused(false);
}

SR_ENUM(Phase, {"one", 0}, {"two", 1});

SR_COMPONENT(Tutorial, Component) {
  type.Field("moveTut", &Tutorial::moveTut);
  type.Field("lookTut", &Tutorial::lookTut);
  type.Field("phase", &Tutorial::phase);
  type.Operation("StartTutorial", &Tutorial::StartTutorial);
  type.Operation("LookTut", &Tutorial::LookTut);
  type.Operation("UnPaused", &Tutorial::UnPaused);
  type.Operation("FinishTut", &Tutorial::FinishTut);
  type.Operation("Completed", &Tutorial::Completed);
}

SR_COMPONENT(TutClick, Component) { type.Field("tutorial", &TutClick::tutorial); }

}  // namespace sr::menus
