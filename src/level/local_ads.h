#pragma once
// LocalAds: the advertising manager of a build without an ad network. It survives scene loads
// as the one manager (a copy made by a later scene removes itself), writes every request to the
// log, and answers rewarded ads at once: paid out when `rewardsPayOut`, else closed without
// paying. Its fields say which ads count as loaded, so every outcome of the clear and
// game-over screens can be played.

#include "level/ad_requests.h"

namespace sr {

class LocalAds final : public AdRequests {
 public:
  // ---- Designer fields ----
  bool interstitialReady = true;  ///< An interstitial is loaded.
  bool rewardReady = true;        ///< The money-reward ad is loaded.
  bool reviveReady = true;        ///< The revive ad is loaded.
  bool rewardsPayOut = true;      ///< A shown rewarded ad pays out (else it is skipped).

  // Requests logged so far in this run, oldest first ("interstitial", "reward", "revive",
  // "banner TopRight", "hide banner", "hide full banner").
  const std::vector<std::string>& requests() const { return requests_; }

  bool IsRewardAdLoaded() const override { return rewardReady; }
  bool IsReviveAdLoaded() const override { return reviveReady; }
  bool ShowInterstitial() override;
  bool ShowReward() override;
  bool ShowRevive() override;
  void RequestBanner(BannerPosition position) override;
  void HideBanner() override;
  void HideFullBanner() override;

  void Awake() override;

 private:
  void Note(std::string request);
  std::vector<std::string> requests_;
};

}  // namespace sr
