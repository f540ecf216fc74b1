#pragma once
// The score side of the HUD: the money and headshot labels with the headshot banner, floating
// score texts, the kill counter, and two small looping effects (a pulse and a fade-out).
//
//   OverlayUIScript  keeps scoreLabel and headshotLabel on the game manager's money and
//                    headshots (at creation and on every UpdateScoreUI) and shows the headshot
//                    banner group on every OnHeadshot, while enabled
//   HeadshotUI       the banner: still for one real second, then rises 100 units and fades by
//                    2 a second of real time, so it moves on through a headshot's slow motion
//   ScoreOnDamage    a floating score: rises 20 units a second and turns white as it fades over
//                    one second of game time, then hides and goes back for reuse
//   ScoreOnKill      OnDamage(damage) raises the first idle floating score showing damage × 10
//   KilleCounter     KillCountUpdate() counts a kill on the kill label ("Kill : N") and may
//                    drop one of dropObjs at the counter
//   ScoreText        the kill label the counter writes to (the last one started)
//   PopUIAnim        breathes its element's scale between 0.80 and 0.90 after `delay` seconds
//   FadeImage        fades its image out over `fade` seconds of game time, then disables it
//   GatherScore      a marker with no behaviour
//   KillEvents       raises onKill once for every enemy the player kills (the game manager's
//                    kill count going up), for scene data to bind the counter, the floating
//                    scores and the radio to

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/designer_event.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/template.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sr {

class OverlayUIScript final : public Component {
 public:
  Ref<GameObject> headshotUIGroup;
  glm::vec2 initialPos{0.0f};  ///< Layout only.
  Ref<ui::Text> headshotLabel;
  Ref<ui::Text> scoreLabel;

  // Labels from the game manager's score and headshot count.
  void Refresh();
  // Starts the routine "HeadShotUIFade": after 0.6 s of real time the banner group fades by
  // 0.1 a real second, rising 4 units a second, and is hidden at alpha 0.
  void HeadShotUIFade();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHeadshot();
  Routine FadeGroup();

  Subscription headshot_;
  Subscription score_;
};

class HeadshotUI final : public Component {
 public:
  float t = 0.0f;  ///< Real seconds shown (kept when the banner is hidden by other means).
  float a = 1.0f;  ///< The banner's alpha.
  glm::vec3 defaultPos{0.0f};

  void Deactive();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void ApplyAlpha();
};

class ScoreOnDamage final : public Component {
 public:
  glm::vec3 startPos{0.0f};
  Ref<ui::Text> text;

  void Awake() override;
  void Update() override;
};

class ScoreOnKill final : public Component {
 public:
  std::vector<Ref<GameObject>> scores;

  void OnDamage(float damage);
};

class ScoreText final : public Component {
 public:
  static ScoreText* instance() { return instance_.get(); }

  void Start() override;

 private:
  static inline Ref<ScoreText> instance_;
};

class KilleCounter final : public Component {
 public:
  Ref<ui::Text> scoreText;
  std::vector<std::shared_ptr<Template>> dropObjs;

  void KillCountUpdate();

  void Start() override;
};

class PopUIAnim final : public Component {
 public:
  glm::vec3 defaultScale{1.0f};
  float delay = 1.0f;  ///< Seconds of the game clock before it starts to breathe.

  void Start() override;
  void Update() override;
};

class FadeImage final : public Component {
 public:
  Ref<ui::Image> img;
  float fade = 1.0f;

  void Start() override;
  void Update() override;
};

class GatherScore final : public Component {};

class KillEvents final : public Component {
 public:
  DesignerEvent onKill;

  void Start() override;
  void Update() override;

 private:
  int seen_ = 0;
};

}  // namespace sr
