#pragma once
// The first level's two hints: the left half of the screen moves, the right half looks.
// Tutorial pauses the game and shows a hint panel for each phase; TutClick, on a full-screen
// touch catcher inside the panel, resumes the game once the player touches the half the hint
// is about. Opening the look hint marks the tutorial finished, so a player who leaves during it
// never sees it again; once finished, neither hint opens.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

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

  void Start() override;
  void Update() override;
};

}  // namespace sr::menus
