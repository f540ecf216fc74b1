/*
 * Builds an engine that writes to a scratch folder, lays the given texts over its data, then loads
 * scenes and steps frames on request.
 */
#include "support/test_engine.h"

#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sr::testing {

TestEngine::TestEngine(std::map<std::string, std::string> files, std::filesystem::path dataDir, std::uint64_t seed) {
  EngineOptions options;
  options.gameDataDir = std::move(dataDir);
  options.persistentDir = persistent_.path();
  options.seed = seed;
  engine_ = std::make_unique<Engine>(options);
  for (auto& [path, text] : files) engine_->resources().AddDataText(path, text);
}

void TestEngine::AddData(const std::string& path, const std::string& text) {
  engine_->resources().AddDataText(path, text);
}

bool TestEngine::LoadScene(const std::string& name) {
  const bool loaded = engine_->scenes().LoadSceneNow(name);
  EXPECT_TRUE(loaded) << "scene " << name << " did not load";
  return loaded;
}

void TestEngine::RunFor(float seconds) {
  // Rounds up to whole frames; the small subtraction stops float error adding one, so 0.5 s gives
  // 29.9999 and runs 30 frames.
  const int frames = static_cast<int>(std::ceil(seconds * 60.0f - 1e-4f));
  Step(frames);
}

}  // namespace sr::testing
