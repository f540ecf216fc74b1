// What animation costs a frame: one enemy controller advanced by one 60 Hz frame, with its
// parameters written the way the AI writes them, across a crowd of enemies.

#include "platform/anim/animator_playback.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<const sr::AnimatorController> EnemyController() {
  const char* root = std::getenv("SR_SOURCE_DIR");
  const std::filesystem::path dir = root ? root : std::filesystem::current_path();
  auto load = sr::AnimatorController::Load(dir / "data/anim/enemy.yaml");
  if (!load) std::abort();
  return load.controller;
}

void BM_EnemyCrowdFrame(benchmark::State& state) {
  const auto controller = EnemyController();
  const int count = static_cast<int>(state.range(0));
  std::vector<sr::AnimatorPlayback> crowd;
  crowd.reserve(count);
  int events = 0;
  for (int i = 0; i < count; ++i) {
    crowd.emplace_back(controller);
    crowd.back().SetEventHandler([&events](const sr::ClipEvent&) { ++events; });
  }
  const int speed = controller->FindParameter("Speed");
  const int attack = controller->FindParameter("Attack");
  const int jump = controller->FindParameter("JumpCurve");
  int frame = 0;
  float sink = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      sr::AnimatorPlayback& enemy = crowd[i];
      // Enemies walk, run and attack out of step with one another.
      const int phase = (frame + i * 37) % 600;
      enemy.SetFloat(speed, phase < 200 ? 1.5f : 4.0f);
      enemy.SetBool(attack, phase > 450 && phase < 470);
      enemy.Update(1.0f / 60.0f);
      sink += enemy.GetFloat(jump);
    }
    ++frame;
  }
  benchmark::DoNotOptimize(sink);
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EnemyCrowdFrame)->Arg(1)->Arg(100);

}  // namespace
