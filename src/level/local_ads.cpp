/*
 * Answers ad requests without showing anything: each request is logged and kept, then the ready
 * flags decide the result. A payout sets a flag on the level manager and a skip raises
 * RewardSkipped, both before the request returns. Awake registers the component as the instance
 * through which callers reach it.
 */
#include "level/local_ads.h"

#include "level/level_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace sr {
namespace {

const char* PositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top: return "Top";
    case BannerPosition::Bottom: return "Bottom";
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomRight: return "BottomRight";
  }
  return "?";
}

}  // namespace

void LocalAds::Awake() {
  // A second copy leaves before SetInstance, so the first stays registered and keeps its request
  // list.
  if (AdRequests::Instance() && AdRequests::Instance() != this) {
    engine().Destroy(this);
    return;
  }
  SetInstance(this);
  // Only a root object is marked to survive scene loads; under a parent, survival depends on that
  // parent.
  if (!gameObject().transform().parent()) engine().DontDestroyOnLoad(gameObject());
}

void LocalAds::Note(std::string request) {
  log::Info("Ad request: {}", request);
  requests_.push_back(std::move(request));
}

bool LocalAds::ShowInterstitial() {
  Note("interstitial");
  return interstitialReady;
}

bool LocalAds::ShowReward() {
  Note("reward");
  // The request is noted before this check, so an ad that is not ready still appears in
  // requests().
  if (!rewardReady) return false;
  if (rewardsPayOut) {
    if (LevelManager* level = LevelManager::Instance()) level->reward = true;
  } else {
    RewardSkipped.Raise();
  }
  // True reports that the ad was shown, whether it paid out or was skipped.
  return true;
}

bool LocalAds::ShowRevive() {
  Note("revive");
  if (!reviveReady) return false;
  if (rewardsPayOut) {
    if (LevelManager* level = LevelManager::Instance()) level->revive = true;
  } else {
    RewardSkipped.Raise();
  }
  return true;
}

void LocalAds::RequestBanner(BannerPosition position) { Note(std::string("banner ") + PositionName(position)); }
void LocalAds::HideBanner() { Note("hide banner"); }
void LocalAds::HideFullBanner() { Note("hide full banner"); }

SR_COMPONENT(LocalAds, AdRequests) {
  type.Field("interstitialReady", &LocalAds::interstitialReady);
  type.Field("rewardReady", &LocalAds::rewardReady);
  type.Field("reviveReady", &LocalAds::reviveReady);
  type.Field("rewardsPayOut", &LocalAds::rewardsPayOut);
}

}  // namespace sr
