#pragma once
// A headless engine for tests: designer data from a folder or from YAML text given in the
// test, frames stepped by hand, log lines captured.

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <map>
#include <memory>
#include <string>

namespace sr::testing {

class TestEngine {
 public:
  // Data files by path relative to the data folder ("build.yaml", "scenes/A.yaml"); they stand
  // in front of `dataDir` (by default the repository's data/).
  explicit TestEngine(std::map<std::string, std::string> files = {},
                      std::filesystem::path dataDir = SourceDir() / "data", std::uint64_t seed = 1);

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  log::Capture& logs() { return logs_; }
  const std::filesystem::path& persistentDir() const { return persistent_.path(); }

  void AddData(const std::string& path, const std::string& text);
  // Loads a scene of the build list at once; fails the test when it does not load.
  bool LoadScene(const std::string& name);
  // Runs frames of 1/60 s (or `seconds` each).
  void Step(int frames = 1, float seconds = 1.0f / 60.0f) { engine_->RunFrames(frames, seconds); }
  // Runs 1/60 s frames until `seconds` of real time have passed.
  void RunFor(float seconds);
  GameObject* Find(const std::string& path) { return engine_->Find(path); }

 private:
  log::Capture logs_;
  TempDir persistent_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace sr::testing
