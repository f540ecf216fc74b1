#pragma once
// AdRequests: what the level flow asks of the advertising manager. The persistent advertising
// manager derives from it and makes itself the instance when it becomes the one manager; with
// no instance the calls that need one are not made (the death handling logs that).
//
// Rewards arrive later, possibly from another thread: a paid-out money reward or revive only
// sets LevelManager::reward or LevelManager::revive, and the level manager acts on the flag in
// its next frame. A rewarded ad that closes without paying raises RewardSkipped, on the main
// thread.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace sr {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

class AdRequests : public Component {
 public:
  ~AdRequests() override = 0;

  static AdRequests* Instance() { return instance_.get(); }
  static void SetInstance(AdRequests* ads) { instance_ = Ref<AdRequests>(ads); }

  // Raised when a rewarded ad (money or revive) was shown but closed without paying out.
  static inline Event<> RewardSkipped;

  virtual bool IsRewardAdLoaded() const = 0;  ///< The money-reward ad is ready to show.
  virtual bool IsReviveAdLoaded() const = 0;  ///< The revive ad is ready to show.
  // Shows the full-screen interstitial when one is ready; true when it was shown.
  virtual bool ShowInterstitial() = 0;
  // Shows the money-reward ad; true when it was shown (its outcome comes later).
  virtual bool ShowReward() = 0;
  // Shows the revive ad; true when it was shown (its outcome comes later).
  virtual bool ShowRevive() = 0;
  virtual void RequestBanner(BannerPosition position) = 0;
  virtual void HideBanner() = 0;      ///< The small banner.
  virtual void HideFullBanner() = 0;  ///< The full-screen banner of loading screens.

 private:
  static inline Ref<AdRequests> instance_;
};

}  // namespace sr
