/*
 * Drives the HUD's score, headshot and kill feedback. The overlay labels are redrawn from
 * GameManager's totals when its events fire. The headshot banner and the hit numbers are reused by
 * switching their objects on and off, so each puts its place and alpha back for the next showing.
 * Kills are handled twice over: KilleCounter acts when called, while KillEvents polls
 * GameManager's count. The headshot animations use real time; the others follow game time.
 */
#include "feedback/score_feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"

namespace sr {
namespace {

void MoveBy(Transform& transform, glm::vec3 by) { transform.set_localPosition(transform.localPosition() + by); }

}  // namespace

// ---- OverlayUIScript --------------------------------------------------------------------------

void OverlayUIScript::Awake() { Refresh(); }

void OverlayUIScript::OnEnable() {
  headshot_ = GameManager::OnHeadshot.Subscribe([this] { OnHeadshot(); });
  score_ = GameManager::UpdateScoreUI.Subscribe([this] { Refresh(); });
}

// Both callbacks capture `this`, so the subscriptions last only while the component is enabled.
// Hiding the group keeps a half-shown banner from being there at the next enable.
void OverlayUIScript::OnDisable() {
  headshot_.Reset();
  score_.Reset();
  if (GameObject* group = headshotUIGroup.get()) group->SetActive(false);
}

// Reads the totals afresh instead of receiving them from the event, so it may run at any moment.
// Without a GameManager the labels keep their text.
void OverlayUIScript::Refresh() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (ui::Text* label = scoreLabel.get()) label->text = std::to_string(gm->score);
  if (ui::Text* label = headshotLabel.get()) label->text = std::to_string(gm->headshots);
}

void OverlayUIScript::OnHeadshot() {
  if (GameObject* group = headshotUIGroup.get()) group->SetActive(true);
  Refresh();
}

void OverlayUIScript::HeadShotUIFade() { StartRoutine("HeadShotUIFade", FadeGroup()); }

// After 0.6 real seconds alpha falls by 0.1 a second: from 1 it takes 10 seconds, in which the
// group rises 40 units. The group is looked up each frame because it may go away during a wait.
Routine OverlayUIScript::FadeGroup() {
  co_await RealSeconds{0.6f};
  while (true) {
    GameObject* group = headshotUIGroup.get();
    if (!group) co_return;
    ui::CanvasGroup* fade = group->GetComponent<ui::CanvasGroup>();
    // A group without a CanvasGroup cannot fade and is simply hidden after the wait.
    if (!fade || fade->alpha() <= 0.0f) break;
    const float dt = time().unscaledDeltaTime;
    fade->set_alpha(fade->alpha() - 0.1f * dt);
    MoveBy(group->transform(), {0.0f, 4.0f * dt, 0.0f});
    co_await NextFrame{};
  }
  if (GameObject* group = headshotUIGroup.get()) group->SetActive(false);
}

// ---- HeadshotUI --------------------------------------------------------------------------------

void HeadshotUI::Awake() { defaultPos = transform().localPosition(); }

// Relies on Awake having stored `defaultPos`; undoes the rise and fade of the previous showing.
void HeadshotUI::OnEnable() {
  transform().set_localPosition(defaultPos);
  a = 1.0f;
  ApplyAlpha();
}

void HeadshotUI::ApplyAlpha() {
  if (ui::CanvasGroup* group = GetComponent<ui::CanvasGroup>()) group->set_alpha(a);
}

void HeadshotUI::Update() {
  // Real time: the banner moves on through the slow motion of the headshot that showed it.
  const float dt = time().unscaledDeltaTime;
  t += dt;
  // Holds still for one second, then loses 2 alpha a second: the fade takes half a second and
  // lifts the banner about 50 units.
  if (t <= 1.0f) return;
  MoveBy(transform(), {0.0f, 100.0f * dt, 0.0f});
  a -= 2.0f * dt;
  ApplyAlpha();
  if (a < 0.0f) {
    // Cleared before switching off, so the next showing gets its full second of hold.
    t = 0.0f;
    Deactive();
  }
}

void HeadshotUI::Deactive() { gameObject().SetActive(false); }

// ---- ScoreOnDamage / ScoreOnKill ---------------------------------------------------------------

void ScoreOnDamage::Awake() {
  // Taken when the object first wakes, before ScoreOnKill moves it, so every reuse starts from
  // the designed place.
  startPos = transform().localPosition();
  text = Ref<ui::Text>(GetComponent<ui::Text>());
}

void ScoreOnDamage::Update() {
  const float dt = time().deltaTime;
  MoveBy(transform(), {0.0f, 20.0f * dt, 0.0f});
  ui::Text* label = text.get();
  if (!label) return;
  // Colour channels climb by 10 a second, so even a black one is full after 0.1 seconds, while
  // alpha falls by 1 a second. A number starting at alpha 1 thus lasts one second and rises 20
  // units.
  label->color += glm::vec4(10.0f * dt, 10.0f * dt, 10.0f * dt, -dt);
  label->color = glm::min(label->color, glm::vec4(1.0f));
  if (label->color.a <= 0.0f) {
    // Being inactive marks the number as free for ScoreOnKill. Place and colour must be restored
    // too, because the next use shifts it from wherever it stands.
    gameObject().SetActive(false);
    transform().set_localPosition(startPos);
    label->color = glm::vec4(1.0f);
  }
}

// Treats `scores` as a fixed pool and takes the first inactive entry. When all are showing, the
// hit gets no number.
void ScoreOnKill::OnDamage(float damage) {
  for (const Ref<GameObject>& entry : scores) {
    GameObject* score = entry.get();
    if (!score || score->activeSelf()) continue;
    // Must come before the move: the first activation wakes ScoreOnDamage, which would otherwise
    // record the scattered place as its start.
    score->SetActive(true);
    Random& random = Random::Global();
    const float dx = static_cast<float>(random.Range(-20, 20));
    const float dy = static_cast<float>(random.Range(-20, 20));
    MoveBy(score->transform(), {dx, dy, 0.0f});
    if (ui::Text* label = score->GetComponent<ui::Text>()) {
      // Shows ten times the damage, rounded and padded to two digits: 2.54 reads "25" and 0.3
      // reads "03".
      label->text = fmt::format("{:02}", static_cast<long>(std::lround(damage * 10.0f)));
    }
    return;
  }
}

// ---- ScoreText / KilleCounter ------------------------------------------------------------------

void ScoreText::Start() { instance_ = Ref<ScoreText>(this); }

void KilleCounter::Start() {
  // Takes the label that ScoreText::Start has published; if there is none yet, the `scoreText` set
  // as a field stays.
  if (ScoreText* label = ScoreText::instance()) scoreText = Ref<ui::Text>(label->GetComponent<ui::Text>());
}

void KilleCounter::KillCountUpdate() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->gvars) return;
  // This is the count in `gvars`, separate from the `killCount` that KillEvents follows. Without a
  // manager or `gvars`, nothing is counted and nothing drops.
  gm->gvars->killcount += 1;
  if (ui::Text* label = scoreText.get()) label->text = "Kill : " + std::to_string(gm->gvars->killcount);
  if (!dropObjs.empty()) {
    const auto& drop = dropObjs[Random::Global().Range(0, static_cast<int>(dropObjs.size()))];
    // A null entry can be drawn too and then drops nothing, so empty slots make a drop less
    // likely.
    if (drop) engine().Instantiate(*drop, transform().position(), math::kIdentity);
  }
}

// ---- PopUIAnim / FadeImage ---------------------------------------------------------------------

void PopUIAnim::Start() {
  defaultScale = transform().localScale();
  transform().set_localScale(glm::vec3(0.85f));
}

void PopUIAnim::Update() {
  const float clock = time().time;
  // Compared with the game clock itself, not with the time since this object started.
  if (clock <= delay) return;
  const float s = 0.85f + 0.05f * std::sin(clock);
  // Closes part of the gap to a target swinging between 0.80 and 0.90: at 60 frames a second,
  // about 7% per frame. The clamp stops a long frame from overshooting the target.
  const float k = std::clamp(4.0f * time().deltaTime, 0.0f, 1.0f);
  transform().set_localScale(glm::mix(transform().localScale(), glm::vec3(s), k));
}

void FadeImage::Start() { img = Ref<ui::Image>(GetComponent<ui::Image>()); }

void FadeImage::Update() {
  ui::Image* image = img.get();
  if (!image || !image->enabled()) return;
  // `fade` is both the alpha and the seconds left, so a start value of 1 fades over one second.
  // The image's own tint is replaced by white.
  image->color = glm::vec4(1.0f, 1.0f, 1.0f, fade);
  fade -= time().deltaTime;
  if (fade < 0.0f) image->set_enabled(false);
}

// ---- KillEvents --------------------------------------------------------------------------------

void KillEvents::Start() {
  // Starts from the current count, so kills made before this component started raise no event.
  if (const GameManager* gm = GameManager::Instance()) seen_ = gm->killCount;
}

void KillEvents::Update() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // A new level starts the count again from 0.
  if (gm->killCount < seen_) seen_ = gm->killCount;
  // Fires once per kill even when several fall between two updates: going from 3 to 5 invokes
  // `onKill` twice.
  for (; seen_ < gm->killCount; ++seen_) onKill.Invoke();
}

// ---- Registration ------------------------------------------------------------------------------

SR_COMPONENT(OverlayUIScript, Component) {
  type.Field("headshotUIGroup", &OverlayUIScript::headshotUIGroup)
      .Field("initialPos", &OverlayUIScript::initialPos)
      .Field("headshotLabel", &OverlayUIScript::headshotLabel)
      .Field("scoreLabel", &OverlayUIScript::scoreLabel)
      .Operation("HeadShotUIFade", &OverlayUIScript::HeadShotUIFade);
}

SR_COMPONENT(HeadshotUI, Component) {
  type.Field("t", &HeadshotUI::t).Field("a", &HeadshotUI::a).Operation("Deactive", &HeadshotUI::Deactive);
}

SR_COMPONENT(ScoreOnDamage, Component) {}

SR_COMPONENT(ScoreOnKill, Component) {
  type.Field("scores", &ScoreOnKill::scores).Operation("OnDamage", &ScoreOnKill::OnDamage);
}

SR_COMPONENT(ScoreText, Component) {}

SR_COMPONENT(KilleCounter, Component) {
  type.Field("scoreText", &KilleCounter::scoreText)
      .Field("dropObjs", &KilleCounter::dropObjs)
      .Operation("KillCountUpdate", &KilleCounter::KillCountUpdate);
}

SR_COMPONENT(PopUIAnim, Component) { type.Field("delay", &PopUIAnim::delay); }

// Only `fade` is set from outside; Start finds the image on its own object.
SR_COMPONENT(FadeImage, Component) { type.Field("fade", &FadeImage::fade); }

SR_COMPONENT(GatherScore, Component) {}

SR_COMPONENT(KillEvents, Component) { type.Field("onKill", &KillEvents::onKill); }

}  // namespace sr
