// Save and load of a 100-level game goal: each at most 100 µs and at least
// 10 times faster than the reference serializer on the same graph.
//
//   BM_Save100 / BM_Load100        the game's serializer in memory: GameData -> bytes, bytes ->
//                                  GameData (the work the reference's Serialize / Deserialize do)
//   BM_SaveFile100 / BM_LoadFile100  the same through SaveStore, with the file in a temporary
//                                  folder: Save includes the temporary file, two fsyncs and the
//                                  rename, so it measures the disk more than the code
//   BM_AgainstReference            side by side in one run: times N in-memory saves and loads of
//                                  ours with a steady clock, then has mono run N BinaryFormatter
//                                  Serialize (to a MemoryStream) and Deserialize calls of the
//                                  same graph (reference/save_reference.cs "bench", timed with
//                                  Stopwatch after a warm-up), and reports both per call and the
//                                  ratios. Flagged as an error when a goal is missed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/save_codec.h"
#include "core/save_store.h"
#include "graph_text.h"
#include "reference_serializer.h"
#include "save_samples.h"

namespace {

using sr::testing::SampleHundredLevels;

const sr::GameData& Game() {
  static const sr::GameData game = SampleHundredLevels();
  return game;
}

// A scratch folder removed at exit.
struct Scratch {
  std::filesystem::path path;
  Scratch() {
    char name[] = "/tmp/stormreach-bench-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

Scratch& Folder() {
  static Scratch scratch;
  return scratch;
}

void BM_Save100(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    sr::EncodeGameData(Game(), bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Save100)->Unit(benchmark::kMicrosecond);

void BM_Load100(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = sr::EncodeGameData(Game());
  for (auto _ : state) {
    sr::DecodeResult r = sr::DecodeGameData(bytes);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.data.score);
  }
}
BENCHMARK(BM_Load100)->Unit(benchmark::kMicrosecond);

void BM_SaveFile100(benchmark::State& state) {
  sr::SaveStore store(Folder().path.string());
  for (auto _ : state) store.Save(Game());
}
BENCHMARK(BM_SaveFile100)->Unit(benchmark::kMicrosecond);

void BM_LoadFile100(benchmark::State& state) {
  sr::SaveStore store(Folder().path.string());
  store.Save(Game());
  for (auto _ : state) {
    sr::SaveStore::LoadResult r = store.Load();
    if (r.status != sr::SaveStore::LoadStatus::Loaded) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.data.score);
  }
}
BENCHMARK(BM_LoadFile100)->Unit(benchmark::kMicrosecond);

template <class F>
double NanosecondsPerCall(int n, F&& f) {
  for (int i = 0; i < n / 10 + 1; ++i) f();  // warm-up, as the reference gets
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / n;
}

double Field(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string k;
  double v;
  while (in >> k >> v) {
    if (k == key) return v;
  }
  return 0;
}

void BM_AgainstReference(benchmark::State& state) {
  constexpr int kCalls = 5000;
  std::string why;
  auto reference = sr::testing::ReferenceSerializer::Compile(
      sr::testing::ReferenceSource(STORMREACH_SOURCE_DIR), Folder().path, why);
  if (!reference) {
    state.SkipWithError(("no reference serializer: " + why).c_str());
    for (auto _ : state) {
    }
    return;
  }
  const std::filesystem::path spec = Folder().path / "hundred.graph";
  std::ofstream(spec) << sr::testing::ToGraphText(Game());

  double ours_save = 0, ours_load = 0, theirs_save = 0, theirs_load = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    ours_save = NanosecondsPerCall(kCalls, [&] {
      sr::EncodeGameData(Game(), bytes);
      benchmark::DoNotOptimize(bytes.data());
    });
    ours_load = NanosecondsPerCall(kCalls, [&] {
      sr::DecodeResult r = sr::DecodeGameData(bytes);
      benchmark::DoNotOptimize(r.data.score);
    });
    sr::testing::ProcessResult run = reference->Run({"bench", std::to_string(kCalls), spec.string()});
    if (run.status != 0) {
      state.SkipWithError(("the reference failed: " + run.err).c_str());
      return;
    }
    theirs_save = Field(run.out, "serialize_ns");
    theirs_load = Field(run.out, "deserialize_ns");
    if (Field(run.out, "bytes") != static_cast<double>(bytes.size())) {
      state.SkipWithError("the reference wrote a different number of bytes for the graph");
      return;
    }
  }
  state.counters["ours_save_us"] = ours_save / 1000;
  state.counters["ours_load_us"] = ours_load / 1000;
  state.counters["ref_save_us"] = theirs_save / 1000;
  state.counters["ref_load_us"] = theirs_load / 1000;
  state.counters["save_x"] = theirs_save / ours_save;
  state.counters["load_x"] = theirs_load / ours_load;
  if (ours_save > 100000 || ours_load > 100000) state.SkipWithError("goal missed: save or load over 100 us");
  if (theirs_save < 10 * ours_save || theirs_load < 10 * ours_load) {
    state.SkipWithError("goal missed: less than 10 times faster than the reference");
  }
}
BENCHMARK(BM_AgainstReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
