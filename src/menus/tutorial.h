#pragma once
// The first level's two hints: the left half of the screen moves, the right half looks.
// Tutorial pauses the game and shows a hint panel for each phase; TutClick, on a full-screen
// touch catcher inside the panel, resumes the game once the player touches the half the hint
// is about. Opening the look hint marks the tutorial finished, so a player who leaves during it
// never sees it again; once finished, neither hint opens.
//
// Away from a touch screen the catcher also takes what the hint asks of the device in use: in
// the move phase a movement key or the pad's left stick, in the look phase a mouse movement or
// the right stick. Such input counts only once it starts after the hint opened, so a player who
// is already walking when the hint comes up still gets to read it.
//
// While a catcher shows, the game stays paused: resuming from a pause menu opened over the hint
// returns to the hint.
//
// TutorialVolume calls its designer event the first time the player walks into its trigger: the
// level places the phases with it.

#include "platform/engine/component.h"
#include "platform/engine/designer_event.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"

namespace sr::menus {

enum class Phase { one = 0, two = 1 };

class Tutorial final : public Component {
 public:
  Ref<GameObject> moveTut;
  Ref<GameObject> lookTut;
  Phase phase = Phase::one;

  void StartTutorial();
  void LookTut();
  void UnPaused();
  void FinishTut();
  void Completed();

  void OnEnable() override;
  void OnDisable() override;
};

class TutClick final : public Component {
 public:
  Ref<Tutorial> tutorial;
  DesignerEvent evt;  ///< Designer-set; nothing raises it.

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  // The movement (phase one) or look (phase two) input of keys, mouse or pad, this frame.
  bool DeviceAsks(const input::Input& in) const;

  input::AxisId horizontal_, vertical_, mouseX_, mouseY_;
  bool idleSeen_ = false;  ///< A frame without the phase's input has passed since showing.
};

class TutorialVolume final : public Component {
 public:
  DesignerEvent onEnter;
  bool entered = false;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr::menus
