#pragma once
// RadioSoundManager: short radio voice lines in a level, with their subtitles on the HUD. The
// headshot line plays at once on every headshot (the game manager's OnHeadshot); the reload
// line when the local player starts to reload; an enemy-down line, drawn from enemyDown, 0.6 s
// after OnEnemyKill (bound in data to the kills), a later kill replacing a line still waiting
// or playing so that kills close together get one line.
//
// Both subscriptions end with the component: a headshot after its scene is gone reaches no
// handler of it.
//
// Subtitles: while showSubtitles is on (the default), each line that starts shows its caption
// (the *Text fields, enemyDownTexts matching enemyDown by index) on subtitleLabel until the
// line has played out, plus a moment to finish reading.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/text.h"

namespace sr {

namespace fps {
class PlayerEventHub;
}

class RadioSoundManager final : public Component {
 public:
  // Seconds of real time from OnEnemyKill to its line.
  static constexpr float kEnemyDownDelay = 0.6f;
  // Seconds a caption stays after its line has played out.
  static constexpr float kCaptionLinger = 0.6f;

  // The options' subtitle setting, for every radio; on until switched off.
  static inline bool showSubtitles = true;

  // ---- Designer fields, in order ----
  Ref<AudioSource> source;
  std::shared_ptr<const AudioClip> reloading;
  std::shared_ptr<const AudioClip> underattack;    ///< Kept for scripted use; nothing plays it.
  std::shared_ptr<const AudioClip> objectiveDone;  ///< Kept for scripted use; nothing plays it.
  std::shared_ptr<const AudioClip> onHeadshot;
  std::vector<std::shared_ptr<const AudioClip>> enemyDown;
  Ref<ui::Text> subtitleLabel;
  std::string reloadingText;
  std::string onHeadshotText;
  std::vector<std::string> enemyDownTexts;

  void OnHeadshot();
  void onReload();
  void OnEnemyKill();
  // The options toggle: switches subtitles on or off for every radio.
  void ShowSubtitles(bool show);

  // The caption on screen now; empty when none.
  std::string caption() const;

  void Start() override;
  void OnDestroy() override;

 private:
  void ShowCaption(const std::string& text, double seconds, float after);
  Routine Caption(std::string text, double seconds, float after);

  Subscription headshot_;
  Ref<fps::PlayerEventHub> player_;
};

}  // namespace sr
