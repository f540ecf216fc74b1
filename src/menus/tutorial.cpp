/*
 * Pauses the game behind a hint and resumes it when the player gives the input the hint asks for.
 * Tutorial opens the panels and records the phase: the move hint follows a delay after enabling,
 * the look hint a call to LookTut. TutClick polls the input each frame, chooses its test by that
 * phase, then hides its own object and lifts the global pause. The game manager's tutFinished
 * keeps both hints from opening again.
 */
#include "menus/tutorial.h"

#include "core/game_layers.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/fps/global_pause.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/render/screen.h"

namespace sr::menus {
namespace {

// Without a game manager the tutorial counts as unfinished, so the hints still open.
bool Finished() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->tutFinished;
}

void Show(Ref<GameObject>& panel, bool show) {
  if (panel) panel->SetActive(show);
}

}  // namespace

void Tutorial::OnEnable() { Invoke("StartTutorial", 1.0f); }
// Drops a call still pending from OnEnable, so the hint does not pause the game after the
// component is switched off.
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
  // Marking comes after the Finished check, so this hint still opens while later calls to it or
  // StartTutorial return at once.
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
  // A catcher without a designer reference looks for the Tutorial above it in the hierarchy; while
  // there is none, Update does nothing.
  if (!tutorial) tutorial = Ref<Tutorial>(gameObject().GetComponentInParent<Tutorial>());
  if (const input::Input* in = input::InputSystem::Of(engine())) {
    horizontal_ = in->FindAxis("Horizontal");
    vertical_ = in->FindAxis("Vertical");
    mouseX_ = in->FindAxis("Mouse X");
    mouseY_ = in->FindAxis("Mouse Y");
  }
}

void TutClick::OnEnable() { idleSeen_ = false; }

bool TutClick::DeviceAsks(const input::Input& in) const {
  // An axis whose id tests false counts as still and is not read.
  const auto moved = [&](input::AxisId axis) { return axis && in.GetAxisRaw(axis) != 0.0f; };
  if (tutorial->phase == Phase::two) return moved(mouseX_) || moved(mouseY_);
  return moved(horizontal_) || moved(vertical_);
}

void TutClick::Update() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in || !tutorial) return;
  // The hint holds the game until its input comes: a pause menu opened and resumed over it
  // hands the pause back to the hint.
  if (!fps::GlobalPause::IsPaused()) fps::GlobalPause::SetPaused(true);
  bool counts = false;
  if (in->TouchCount() > 0 || in->GetMouseButton(0)) {
    // The first touch wins over the mouse. On a screen 1920 wide, half is 960: x = 700 answers the
    // move hint, x = 1200 the look hint, and exactly 960 neither.
    const float x = in->TouchCount() > 0 ? in->GetTouch(0).position.x : in->MousePosition().x;
    const float half = static_cast<float>(Screen::width() / 2);
    counts = tutorial->phase == Phase::two ? x > half : x < half;
  } else if (!in->TouchMode()) {
    // Input held since the hint opened is ignored until one frame without it. A key held on frames
    // 1 to 3, released on 4 and pressed on 5 counts on frame 5.
    const bool asks = DeviceAsks(*in);
    counts = asks && idleSeen_;
    if (!asks) idleSeen_ = true;
  }
  if (!counts) return;
  // The catcher must go away along with the pause: if it kept updating, its next Update would find
  // the game running and pause it again.
  gameObject().SetActive(false);
  fps::GlobalPause::SetPaused(false);
}

void TutorialVolume::OnTriggerEnter(Collider& other) {
  if (entered || !other.gameObject().CompareTag(game::tag::kPlayer)) return;
  // Set before the event goes out, so a handler that causes another entry cannot raise it twice.
  entered = true;
  onEnter.Invoke();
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

SR_COMPONENT(TutClick, Component) { type.Field("tutorial", &TutClick::tutorial).Field("evt", &TutClick::evt); }

SR_COMPONENT(TutorialVolume, Component) {
  type.Field("onEnter", &TutorialVolume::onEnter).Field("entered", &TutorialVolume::entered);
}

}  // namespace sr::menus
