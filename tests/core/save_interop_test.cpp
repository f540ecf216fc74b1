// Interop with the reference serializer, mono's BinaryFormatter, both ways: the reference reads what we write and finds every value; we read what it writes,
// including graphs our writer would never produce; and for every graph our model can hold our
// bytes are exactly the reference's. The C# program (reference/save_reference.cs) is compiled
// with mcs at test time; without mono the tests are skipped and the golden files
// (save_golden_test.cpp) still pin the format.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "core/save_codec.h"
#include "graph_text.h"
#include "reference_serializer.h"
#include "save_samples.h"
#include "support/test_paths.h"

namespace sr::testing {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// "" when equal, else where they first differ.
std::string FirstDifference(const std::vector<std::uint8_t>& ours, const std::vector<std::uint8_t>& theirs) {
  if (ours == theirs) return "";
  size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  return "sizes " + std::to_string(ours.size()) + " (ours) and " + std::to_string(theirs.size()) +
         " (reference), first difference at byte " + std::to_string(i);
}

class SaveInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    auto compiled = ReferenceSerializer::Compile(ReferenceSource(SourceDir()), dir_->path(), why_, &absent_);
    if (compiled) reference_ = new ReferenceSerializer(*compiled);
  }
  static void TearDownTestSuite() {
    delete reference_;
    reference_ = nullptr;
    delete dir_;
    dir_ = nullptr;
  }
  // Skipped where mono is not installed; a compile that fails where it is, is a failure.
  void SetUp() override {
    if (!reference_ && absent_) GTEST_SKIP() << why_;
    ASSERT_NE(reference_, nullptr) << why_;
  }

  // The golden samples and a seeded set of random graphs.
  static std::vector<std::pair<std::string, GameData>> Cases() {
    std::vector<std::pair<std::string, GameData>> cases = GoldenSamples();
    std::mt19937 rng(20240611);
    for (int i = 0; i < 80; ++i) cases.emplace_back("random" + std::to_string(100 + i), RandomGameData(rng));
    cases.emplace_back("hundred_levels", SampleHundredLevels());
    return cases;
  }

  std::filesystem::path Fresh(const std::string& name) {
    auto path = dir_->path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }

  static inline TempDir* dir_ = nullptr;
  static inline ReferenceSerializer* reference_ = nullptr;
  static inline std::string why_;
  static inline bool absent_ = false;
};

TEST_F(SaveInterop, OurBytesAreTheReferenceBytesAndWeReadThem) {
  const auto cases = Cases();
  const auto dir = Fresh("build");
  for (const auto& [name, data] : cases) WriteFile(dir / (name + ".graph"), ToGraphText(data));
  ProcessResult run = reference_->Run({"build-all", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> theirs = ReadBytes(dir / (name + ".ref.save"));
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(FirstDifference(EncodeGameData(data), theirs), "");
    DecodeResult decoded = DecodeGameData(theirs);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(ToGraphText(decoded.data), ToGraphText(data));
  }
}

TEST_F(SaveInterop, ReferenceReadsWhatWeWriteAndFindsEveryValue) {
  const auto cases = Cases();
  const auto dir = Fresh("dump");
  for (const auto& [name, data] : cases) WriteFile(dir / (name + ".ours.save"), EncodeGameData(data));
  ProcessResult run = reference_->Run({"dump-all", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadText(dir / (name + ".ours.dump")), ToGraphText(data));
  }
}

// Graphs a C# program can make and our model cannot hold as such: one string object as the name
// of several entries, one array object as both weapon lists. We read them (the values, by copy);
// re-encoding them is then a graph of its own and is not compared.
TEST_F(SaveInterop, WeReadSharedStringsAndSharedArraysTheReferenceWrites) {
  const auto dir = Fresh("shared");
  const std::string common =
      "score 5\nheadshots 0\nkillcount 0\naimAssist 0\nautoFire 1\nresolutionIdx 0\nqualityIdx 0\n"
      "dynamicLighting 1\nsensitivity 3f800000\ncurWeaponId -1\ncurSideWeaponId -1\ntutFinished 0\nfirstTime 0\n";
  WriteFile(dir / "strings.graph", common +
                                       "main 2 -1 4\nside 0\nslevels 4\n"
                                       "L 0 s:4c6576656c31 0 0 2 0 r:3f800000:1:1:1\n"
                                       "L 1 S0 0 1 1 0 R0\n"
                                       "L 2 S0 0 2 0 0 -\n"
                                       "L 3 s:4c6576656c31 0 0 0 0 -\n");
  WriteFile(dir / "arrays.graph", common + "main 3 -1 4 9\nside main\nslevels null\n");
  ProcessResult run = reference_->Run({"build-all", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;

  DecodeResult strings = DecodeGameData(ReadBytes(dir / "strings.ref.save"));
  ASSERT_TRUE(strings.ok()) << strings.error;
  EXPECT_EQ(ToGraphText(strings.data), common +
                                           "levels null\nmain 2 -1 4\nside 0\nslevels 4\n"
                                           "L 0 s:4c6576656c31 0 0 2 0 r:3f800000:1:1:1\n"
                                           "L 1 s:4c6576656c31 0 1 1 0 R0\n"
                                           "L 2 s:4c6576656c31 0 2 0 0 -\n"
                                           "L 3 s:4c6576656c31 0 0 0 0 -\n");

  DecodeResult arrays = DecodeGameData(ReadBytes(dir / "arrays.ref.save"));
  ASSERT_TRUE(arrays.ok()) << arrays.error;
  EXPECT_EQ(ToGraphText(arrays.data), common + "levels null\nmain 3 -1 4 9\nside 3 -1 4 9\nslevels null\n");
}

TEST_F(SaveInterop, GoldenFilesAreTheReferenceBytes) {
  const auto dir = Fresh("golden");
  for (const auto& [name, data] : GoldenSamples()) WriteFile(dir / (name + ".graph"), ToGraphText(data));
  ProcessResult run = reference_->Run({"build-all", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& [name, data] : GoldenSamples()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FirstDifference(ReadBytes(SourceDir() / "tests/core/golden" / (name + ".save")),
                              ReadBytes(dir / (name + ".ref.save"))),
              "");
  }
}

}  // namespace
}  // namespace sr::testing
