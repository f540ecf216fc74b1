/*
 * Plays radio lines in answer to events and puts matching captions on a label. Start hooks the
 * reload and headshot events, and OnDestroy releases them; kills arrive through OnEnemyKill. Each
 * handler plays its clip and then calls ShowCaption, which replaces the running "Caption" routine
 * with a new one. That single routine name is what keeps two captions from competing for the
 * label.
 */
#include "audio/radio_sound_manager.h"

#include "core/game_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/fps/player_event_hub.h"

namespace sr {

void RadioSoundManager::Start() {
  if (fps::PlayerEventHub* player = fps::PlayerEventHub::Local()) {
    // Remembered so that OnDestroy unhooks from this same player, whoever is the local one by
    // then.
    player_ = Ref<fps::PlayerEventHub>(player);
    // The framework's own reload steps stay in place.
    player->Reload.RemoveOwner(this);
    player->Reload.AddStartCallback(this, [this] { onReload(); });
  }
  headshot_ = GameManager::OnHeadshot.Subscribe([this] { OnHeadshot(); });
  if (ui::Text* label = subtitleLabel.get()) label->gameObject().SetActive(false);
}

// Both callbacks capture this, so neither may stay registered once the component is gone.
void RadioSoundManager::OnDestroy() {
  headshot_.Reset();
  if (fps::PlayerEventHub* player = player_.get()) player->Reload.RemoveOwner(this);
}

void RadioSoundManager::OnHeadshot() {
  AudioSource* s = source.get();
  if (!s || !onHeadshot) return;
  s->PlayOneShot(onHeadshot);
  ShowCaption(onHeadshotText, onHeadshot->length(), 0.0f);
}

void RadioSoundManager::onReload() {
  AudioSource* s = source.get();
  if (!reloading || !s) return;
  s->PlayOneShot(reloading);
  ShowCaption(reloadingText, reloading->length(), 0.0f);
}

void RadioSoundManager::OnEnemyKill() {
  AudioSource* s = source.get();
  if (!s || enemyDown.empty()) return;
  // The result is used directly as an index, so with 3 clips it has to be 0, 1 or 2.
  const int index = Random::Global().Range(0, static_cast<int>(enemyDown.size()));
  s->set_clip(enemyDown[index]);
  s->PlayDelayed(kEnemyDownDelay);
  // A text list shorter than the clip list gives an empty text, and the line then plays without a
  // caption.
  const std::string& text = index < static_cast<int>(enemyDownTexts.size()) ? enemyDownTexts[index] : std::string();
  // For a clip of 1.5 s the caption appears after 0.6 s and goes at 0.6 + 1.5 + 0.6 = 2.7 s.
  ShowCaption(text, enemyDown[index] ? enemyDown[index]->length() : 0.0, kEnemyDownDelay);
}

void RadioSoundManager::ShowSubtitles(bool show) {
  showSubtitles = show;
  if (!show) {
    // The routine is stopped first, since one still waiting out its delay would switch the label
    // on again.
    StopRoutine("Caption");
    if (ui::Text* label = subtitleLabel.get()) label->gameObject().SetActive(false);
  }
}

std::string RadioSoundManager::caption() const {
  const ui::Text* label = subtitleLabel.get();
  // Hiding the label leaves its text in place, so whether it is active decides if a caption is
  // showing.
  return label && label->gameObject().activeInHierarchy() ? label->text : std::string();
}

void RadioSoundManager::ShowCaption(const std::string& text, double seconds, float after) {
  // This check comes before the stop, so a line without text leaves an earlier caption to run its
  // course.
  if (!showSubtitles || text.empty() || !subtitleLabel.get()) return;
  // Without the stop, the older routine would reach its end and hide the newer caption too early.
  StopRoutine("Caption");
  StartRoutine("Caption", Caption(text, seconds, after));
}

// The text is taken by value because the routine outlives the call, and OnEnemyKill may pass a
// temporary.
Routine RadioSoundManager::Caption(std::string text, double seconds, float after) {
  // The voice runs on real time, and so do its captions.
  if (after > 0.0f) co_await RealSeconds{after};
  if (ui::Text* label = subtitleLabel.get()) {
    label->text = text;
    label->gameObject().SetActive(true);
  }
  co_await RealSeconds{static_cast<float>(seconds) + kCaptionLinger};
  // The label is looked up again after the wait, as it may have gone in the meantime.
  if (ui::Text* label = subtitleLabel.get()) label->gameObject().SetActive(false);
}

SR_COMPONENT(RadioSoundManager, Component) {
  type.Field("source", &RadioSoundManager::source)
      .Field("reloading", &RadioSoundManager::reloading)
      .Field("underattack", &RadioSoundManager::underattack)
      .Field("objectiveDone", &RadioSoundManager::objectiveDone)
      .Field("onHeadshot", &RadioSoundManager::onHeadshot)
      .Field("enemyDown", &RadioSoundManager::enemyDown)
      .Field("subtitleLabel", &RadioSoundManager::subtitleLabel)
      .Field("reloadingText", &RadioSoundManager::reloadingText)
      .Field("onHeadshotText", &RadioSoundManager::onHeadshotText)
      .Field("enemyDownTexts", &RadioSoundManager::enemyDownTexts)
      .Operation("OnHeadshot", &RadioSoundManager::OnHeadshot)
      .Operation("onReload", &RadioSoundManager::onReload)
      .Operation("OnEnemyKill", &RadioSoundManager::OnEnemyKill)
      .Operation("ShowSubtitles", &RadioSoundManager::ShowSubtitles);
}

}  // namespace sr
