// Screenshots are written whole or not at all.
#include "platform/desktop/screenshot.h"
#include "support/test_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>

namespace sr {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Noise does not compress: its PNG is larger than the pixels.
PngImage Noise(int side) {
  // The fields are filled by hand: width and height must agree with the number of bytes in rgba,
  // four for each pixel.
  PngImage image;
  image.width = side;
  image.height = side;
  // The cast comes first so that the whole product is computed as size_t. Side 64 gives 64 * 64 *
  // 4 = 16384 bytes, side 8 gives 256.
  image.rgba.resize(static_cast<std::size_t>(side) * side * 4);
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (auto& byte : image.rgba) byte = static_cast<std::uint8_t>(random());
  return image;
}

// Returns bare names, so a listing compares with a literal such as "shot.png". Directory order is
// unspecified, which does not matter while the folders compared here hold at most one entry.
std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
  return entries;
}

TEST(Screenshot, SizesAboveTheDriversLimitAreRefused) {
  // An empty string means no problem. The limit is inclusive and holds for each side alone: 16384
  // passes against 16384, while 8193 fails against 8192 although the other side is 64.
  EXPECT_EQ(ScreenshotSizeProblem({1280, 720}, 16384), "");
  EXPECT_EQ(ScreenshotSizeProblem({16384, 16384}, 16384), "");
  EXPECT_EQ(ScreenshotSizeProblem({8193, 64}, 8192), "8193x64 is larger than this graphics driver draws (8192 pixels a side)");
  EXPECT_THAT(ScreenshotSizeProblem({64, 16384}, 8192), HasSubstr("64x16384"));
}

TEST(Screenshot, AWrittenPictureReadsBackAndReplacesTheOldFile) {
  sr::testing::TempDir dir;
  // The temporary stream closes at the end of the statement, so the old file is complete on disk
  // before it is replaced.
  std::ofstream(dir / "shot.png") << "an older picture";
  const PngImage image = Noise(16);
  EXPECT_EQ(WriteScreenshot(dir / "shot.png", image), "");
  const PngRead read = ReadPng(dir / "shot.png");
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.image.rgba, image.rgba);
  EXPECT_EQ(Entries(dir.path()), std::vector<fs::path>{"shot.png"}) << "no temporary file left";
}

// A failure leaves the folder as it was: no partial picture, no temporary file.
TEST(Screenshot, AFailedWriteLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> target;
    const char* says;
  };
  const Case cases[] = {
      {"no such folder", [](const fs::path& d) { return d / "missing" / "shot.png"; }, "cannot create"},
      {"the target is a folder", [](const fs::path& d) { fs::create_directory(d / "shot.png"); return d / "shot.png"; },
       "cannot replace"},
      {"the disk fills up", [](const fs::path& d) { return d / "shot.png"; }, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sr::testing::TempDir dir;
    // This call may also prepare the folder, so it must come before the listing: the directory it
    // creates belongs to the state that has to survive.
    const fs::path target = c.target(dir.path());
    const std::vector<fs::path> before = Entries(dir.path());
    std::string problem;
    if (std::string(c.name) == "the disk fills up") {
      // A file-size limit makes the write fail part-way, as a full disk does.
      rlimit old{};
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = old;
      // Only the soft limit drops; with the hard limit untouched, the process may raise it again.
      // The 16384 noise bytes cannot fit in 4096.
      small.rlim_cur = 4096;
      // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
      // turns into an ordinary write error.
      auto* previous = std::signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &small);
      problem = WriteScreenshot(target, Noise(64));
      // The limit covers the whole process, so it is lifted before anything else writes a file.
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, previous);
    } else {
      problem = WriteScreenshot(target, Noise(8));
    }
    EXPECT_THAT(problem, HasSubstr(c.says));
    EXPECT_EQ(Entries(dir.path()), before);
  }
}

}  // namespace
}  // namespace sr
