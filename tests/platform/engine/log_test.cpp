#include "platform/engine/log.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

TEST(Log, CaptureSeesLinesByLevelWhileItLives) {
  log::Capture outer;
  log::Info("Game Saved");
  {
    log::Capture inner;
    log::Warning("slot {} clamped", 3);
    EXPECT_TRUE(inner.Contains(log::Level::Warning, "slot 3 clamped"));
    EXPECT_FALSE(inner.Contains("Game Saved"));
  }
  log::Error("File not exist");
  EXPECT_EQ(outer.Lines().size(), 3u);
  EXPECT_EQ(outer.Count(log::Level::Info, "Game Saved"), 1);
  EXPECT_FALSE(outer.Contains(log::Level::Info, "File not exist"));
  EXPECT_TRUE(outer.Contains(log::Level::Error, "File not exist"));
}

}  // namespace
}  // namespace sr
