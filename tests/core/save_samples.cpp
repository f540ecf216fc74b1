#include "save_samples.h"

#include <limits>

#include "graph_text.h"

namespace sr::testing {
namespace {

std::shared_ptr<sLevels> Entry(Status status, std::shared_ptr<LevelReward> reward) {
  auto s = std::make_shared<sLevels>();
  s->status = status;
  s->reward = std::move(reward);
  return s;
}

std::shared_ptr<LevelReward> Reward(float time, int kills, int headshots, int score) {
  return std::make_shared<LevelReward>(LevelReward{time, kills, headshots, score});
}

}  // namespace

GameData SampleNewGame() {
  GameData g;
  g.slevels.emplace();
  for (int i = 0; i < 8; ++i) {
    g.slevels->push_back(Entry(i == 0 ? Status::Unlocked : Status::Locked, std::make_shared<LevelReward>()));
  }
  g.mainWeaponIds = std::vector<std::int32_t>{-1};
  g.sideWeaponIds = std::vector<std::int32_t>{-1};
  g.autoFire = true;
  g.dynamicLighting = true;
  g.sensitivity = 1.0f;
  g.curWeaponId = -1;
  g.curSideWeaponId = -1;
  g.firstTime = true;
  return g;
}

GameData SampleProgress() {
  GameData g;
  g.slevels.emplace();
  g.slevels->push_back(Entry(Status::Cleared, Reward(83.25f, 12, 5, 340)));
  g.slevels->push_back(Entry(Status::Cleared, Reward(121.5f, 20, 9, 580)));
  g.slevels->push_back(Entry(Status::Cleared, Reward(64.125f, 8, 2, 200)));
  g.slevels->push_back(Entry(Status::Cleared, Reward(0.1f, 1, 1, 40)));
  g.slevels->push_back(Entry(Status::Unlocked, std::make_shared<LevelReward>()));
  g.slevels->push_back(Entry(Status::Locked, nullptr));  // a level without a reward record
  g.slevels->push_back(Entry(Status::Locked, std::make_shared<LevelReward>()));
  g.slevels->push_back(Entry(Status::Locked, std::make_shared<LevelReward>()));
  g.slevels->push_back(Entry(Status::Locked, std::make_shared<LevelReward>()));
  g.slevels->push_back(Entry(Status::Locked, std::make_shared<LevelReward>()));
  g.mainWeaponIds = std::vector<std::int32_t>{-1, 3, 7};
  g.sideWeaponIds = std::vector<std::int32_t>{-1, 2};
  g.score = 12345;
  g.headshots = 17;
  g.killcount = 8;
  g.aimAssist = true;
  g.autoFire = false;
  g.resolutionIdx = 2;
  g.qualityIdx = 3;
  g.dynamicLighting = false;
  g.sensitivity = 1.75f;
  g.curWeaponId = 7;
  g.curSideWeaponId = 2;
  g.tutFinished = true;
  g.firstTime = false;
  return g;
}

GameData SampleNullLevels() {
  GameData g = SampleProgress();
  g.slevels.reset();
  g.mainWeaponIds = std::vector<std::int32_t>{};
  g.sideWeaponIds = std::vector<std::int32_t>{};
  return g;
}

GameData SampleEmptyLists() {
  GameData g;
  g.slevels.emplace();
  g.mainWeaponIds.reset();
  g.sideWeaponIds.reset();
  g.score = -1;
  return g;
}

GameData SampleVariants() {
  GameData g;
  auto& l = g.slevels.emplace();
  auto shared = Reward(10.5f, 3, 1, 60);
  l.push_back(Entry(Status::Cleared, shared));
  l.push_back(Entry(Status::Cleared, shared));  // the same reward, next entry
  l.push_back(nullptr);                         // a single null
  l.push_back(Entry(Status::Unlocked, Reward(-0.0f, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max(), -7)));
  l.push_back(nullptr);
  l.push_back(nullptr);  // a run of 2
  l.push_back(Entry(Status::Locked, shared));  // the same reward again, apart
  l.push_back(l[0]);                           // the same sLevels object twice
  l.push_back(l[0]);                           // ... and next to itself
  auto named = Entry(Status::Cleared, Reward(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0));
  named->name = "Level 9 \xc3\x9c\xe2\x9c\x93";  // non-ASCII
  named->sceneIdx = 9;
  named->group = Group::ThirdChapter;
  named->id = -42;
  l.push_back(named);
  auto empty_name = Entry(Status::Unlocked, Reward(std::numeric_limits<float>::infinity(), 1, 2, 3));
  empty_name->name = "";
  empty_name->group = Group::SecondChapter;
  l.push_back(empty_name);
  for (int i = 0; i < 300; ++i) l.push_back(nullptr);  // a run past 255
  l.push_back(Entry(Status::Locked, Reward(std::numeric_limits<float>::denorm_min(), 0, 0, 0)));
  l.push_back(nullptr);  // trailing null
  g.mainWeaponIds = std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min(), 0,
                                              std::numeric_limits<std::int32_t>::max()};
  g.sideWeaponIds = std::vector<std::int32_t>{};
  g.score = std::numeric_limits<std::int32_t>::max();
  g.headshots = std::numeric_limits<std::int32_t>::min();
  g.killcount = 1;
  g.aimAssist = true;
  g.autoFire = true;
  g.resolutionIdx = -1;
  g.qualityIdx = 5;
  g.dynamicLighting = true;
  g.sensitivity = -std::numeric_limits<float>::infinity();
  g.curWeaponId = 1;
  g.curSideWeaponId = 2;
  g.tutFinished = true;
  g.firstTime = true;
  return g;
}

std::vector<std::pair<std::string, GameData>> GoldenSamples() {
  return {
      {"new_game", SampleNewGame()},
      {"progress", SampleProgress()},
      {"null_slevels", SampleNullLevels()},
      {"empty_lists", SampleEmptyLists()},
      {"variants", SampleVariants()},
  };
}

GameData RandomGameData(std::mt19937& rng) {
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const auto integer = [&]() -> std::int32_t {
    switch (pick(4)) {
      case 0: return pick(10);
      case 1: return -pick(3);
      case 2: return static_cast<std::int32_t>(rng());
      default: return pick(2) ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
  };
  const auto real = [&]() -> float {
    switch (pick(5)) {
      case 0: return 0.0f;
      case 1: return static_cast<float>(pick(100000)) / 64.0f;
      case 2: return -0.0f;
      case 3: return std::numeric_limits<float>::max();
      default: return static_cast<float>(pick(1000)) * 0.1f;
    }
  };
  const auto ids = [&]() -> std::optional<std::vector<std::int32_t>> {
    if (pick(6) == 0) return std::nullopt;
    std::vector<std::int32_t> v(static_cast<size_t>(pick(6)));
    for (auto& x : v) x = integer();
    return v;
  };
  GameData g;
  if (pick(8) != 0) {
    auto& levels = g.slevels.emplace();
    const int n = pick(10) == 0 ? 260 + pick(20) : pick(25);
    for (int i = 0; i < n; ++i) {
      const int kind = pick(10);
      if (kind == 0 || (n > 200 && kind < 8)) {
        levels.push_back(nullptr);
      } else if (kind == 1 && i > 0) {
        levels.push_back(levels[static_cast<size_t>(pick(i))]);  // may be null too
      } else {
        auto s = std::make_shared<sLevels>();
        if (pick(5) == 0) s->name = pick(2) ? std::string("L") + std::to_string(i) : std::string();
        if (pick(4) == 0) s->sceneIdx = integer();
        s->group = static_cast<Group>(pick(3));
        s->status = static_cast<Status>(pick(3));
        if (pick(4) == 0) s->id = integer();
        const int r = pick(6);
        if (r == 0) {
          s->reward = nullptr;
        } else if (r == 1 && i > 0 && levels[static_cast<size_t>(i - 1)]) {
          s->reward = levels[static_cast<size_t>(i - 1)]->reward;  // shared with the previous entry
        } else if (r == 2 && i > 0) {
          const auto& other = levels[static_cast<size_t>(pick(i))];
          s->reward = other ? other->reward : nullptr;
        } else {
          s->reward = std::make_shared<LevelReward>(LevelReward{real(), integer(), integer(), integer()});
        }
        levels.push_back(s);
      }
    }
  }
  g.mainWeaponIds = ids();
  g.sideWeaponIds = ids();
  g.score = integer();
  g.headshots = integer();
  g.killcount = integer();
  g.aimAssist = pick(2);
  g.autoFire = pick(2);
  g.resolutionIdx = integer();
  g.qualityIdx = integer();
  g.dynamicLighting = pick(2);
  g.sensitivity = real();
  g.curWeaponId = integer();
  g.curSideWeaponId = integer();
  g.tutFinished = pick(2);
  g.firstTime = pick(2);
  return g;
}

GameData SampleHundredLevels() {
  GameData g;
  auto& levels = g.slevels.emplace();
  for (int i = 0; i < 100; ++i) {
    const Status status = i < 60 ? Status::Cleared : i == 60 ? Status::Unlocked : Status::Locked;
    auto reward = status == Status::Cleared
                      ? Reward(30.0f + static_cast<float>(i) * 1.25f, 5 + i % 20, i % 7, 100 + 20 * i)
                      : std::make_shared<LevelReward>();
    levels.push_back(Entry(status, reward));
  }
  g.mainWeaponIds = std::vector<std::int32_t>{-1, 1, 2, 3, 4, 5};
  g.sideWeaponIds = std::vector<std::int32_t>{-1, 1, 2, 3};
  g.score = 98765;
  g.headshots = 412;
  g.killcount = 23;
  g.autoFire = true;
  g.qualityIdx = 2;
  g.dynamicLighting = true;
  g.sensitivity = 1.5f;
  g.curWeaponId = 5;
  g.curSideWeaponId = 3;
  g.tutFinished = true;
  return g;
}

bool SameGraph(const GameData& a, const GameData& b) { return ToGraphText(a) == ToGraphText(b); }

}  // namespace sr::testing
