/*
 * Checks that a navigation mesh is built once per geometry and settings, then read from disk, and
 * that a file which fails a check is replaced by a new build. Most tests load the fixture level
 * through one cache object, then again through a second one over the same folder, and compare
 * source, counters and mesh. The folder is all that such objects share, so a hit in the second
 * proves that the file carried the mesh. The keyed hash in nav_hash.h is checked separately
 * against known values.
 */
#include "platform/nav/nav_mesh_cache.h"

#include "platform/nav/nav_hash.h"

#include "nav_test_level.h"
#include "platform/engine/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace sr {
namespace {

using testing::NavTestLevel;
using testing::NavTestSettings;
using testing::TempDir;

// Stream buffer iterators keep whitespace bytes, which formatted reading would skip. A file that
// cannot be opened gives an empty vector.
std::vector<char> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The path both meshes give across the fixture, to show a loaded mesh is the built one.
std::vector<glm::vec3> Probe(const NavMesh& mesh) {
  // The end points lie on opposite sides of the wall, so the corners depend on the mesh's shape.
  return mesh.FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}).corners;
}

class NavMeshCacheTest : public ::testing::Test {
 protected:
  // One scene load: a fresh cache over the same folder, as a new run of the game would make.
  NavMeshLoad Load(NavMeshCache& cache) { return cache.LoadOrBuild(NavTestLevel(), NavTestSettings()); }

  // GoogleTest makes a new fixture for each test, so each starts with its own folder and log
  // capture, and no cached file leaks from one test into another.
  TempDir dir_;
  log::Capture log_;
};

TEST_F(NavMeshCacheTest, SecondLoadOfUnchangedGeometryUsesTheCachedMesh) {
  NavMeshCache first(dir_.path());
  const NavMeshLoad built = Load(first);
  ASSERT_EQ(built.source, NavMeshSource::Built) << built.error;
  EXPECT_EQ(first.builds(), 1);
  EXPECT_TRUE(std::filesystem::exists(built.file));
  EXPECT_EQ(built.file.parent_path(), dir_.path());

  NavMeshCache second(dir_.path());
  const NavMeshLoad loaded = Load(second);
  ASSERT_EQ(loaded.source, NavMeshSource::Cache) << loaded.error;
  EXPECT_EQ(second.builds(), 0);  // the build never ran
  EXPECT_EQ(second.loads(), 1);
  EXPECT_EQ(loaded.file, built.file);
  ASSERT_NE(loaded.mesh, nullptr);
  EXPECT_EQ(loaded.mesh->ToBytes(), built.mesh->ToBytes());
  EXPECT_EQ(Probe(*loaded.mesh), Probe(*built.mesh));
  EXPECT_EQ(log_.Count(log::Level::Warning, "navigation mesh"), 0);
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsBuildAnew) {
  NavMeshCache cache(dir_.path());
  ASSERT_EQ(Load(cache).source, NavMeshSource::Built);

  NavGeometry moved = NavTestLevel();
  moved.vertices.back().x += 0.01f;
  EXPECT_NE(NavMeshCache::Key(moved, NavTestSettings()), NavMeshCache::Key(NavTestLevel(), NavTestSettings()));
  EXPECT_EQ(cache.LoadOrBuild(moved, NavTestSettings()).source, NavMeshSource::Built);

  NavMeshSettings wider = NavTestSettings();
  wider.agentRadius = 0.6f;
  EXPECT_EQ(cache.LoadOrBuild(NavTestLevel(), wider).source, NavMeshSource::Built);

  NavMeshSettings threads = NavTestSettings();
  threads.workerThreads = 3;  // shapes nothing, so it shares the key
  EXPECT_EQ(cache.LoadOrBuild(NavTestLevel(), threads).source, NavMeshSource::Cache);
  // Three builds: the plain level, the moved vertex and the wider agent. The last load still found
  // the first file, so the two later builds had not replaced it.
  EXPECT_EQ(cache.builds(), 3);
}

// Each way a cache file can be wrong, and the check that catches it.
struct Damage {
  // The name becomes part of the test's name; the reason is a piece of text that the load's error
  // must contain.
  const char* name;
  void (*apply)(std::vector<char>& bytes);
  const char* reason;
};

// The edits rely on the header's layout: magic at byte 0, version at 4, key at 8, payload size
// from 16 to 23. Flips use XOR with a nonzero mask, which changes the byte whatever it held. The
// truncated case needs a file of at least 100 bytes, or the erase would start before the
// beginning.
const Damage kDamages[] = {
    {"payload byte flipped", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }, "checksum"},
    {"last byte flipped", [](std::vector<char>& b) { b.back() ^= 0x01; }, "checksum"},
    {"truncated", [](std::vector<char>& b) { b.erase(b.end() - 100, b.end()); }, "size"},
    {"shorter than a header", [](std::vector<char>& b) { b.erase(b.begin() + 10, b.end()); }, "header"},
    {"empty", [](std::vector<char>& b) { b.clear(); }, "header"},
    {"bytes appended", [](std::vector<char>& b) { b.insert(b.end(), 64, '\0'); }, "size"},
    {"payload size past the file", [](std::vector<char>& b) { b[16] = '\xf0'; b[23] = '\xff'; }, "size"},
    {"wrong magic", [](std::vector<char>& b) { b[0] = 'X'; }, "magic"},
    {"other version", [](std::vector<char>& b) { b[4] = 99; }, "version"},
    {"other key", [](std::vector<char>& b) { b[8] ^= 0x55; }, "key"},
};

class NavMeshCacheDamageTest : public NavMeshCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavMeshCacheDamageTest, DamagedCacheIsRebuilt) {
  NavMeshCache first(dir_.path());
  const NavMeshLoad built = Load(first);
  ASSERT_EQ(built.source, NavMeshSource::Built);
  std::vector<char> bytes = ReadFile(built.file);
  // Kept from before the damage, to compare with the rebuilt file byte for byte; that holds only
  // while building and writing the same input is repeatable.
  const std::vector<char> good = bytes;
  GetParam().apply(bytes);
  WriteFile(built.file, bytes);

  NavMeshCache second(dir_.path());
  const NavMeshLoad rebuilt = Load(second);
  EXPECT_EQ(rebuilt.source, NavMeshSource::Built);
  EXPECT_EQ(second.builds(), 1);
  EXPECT_NE(rebuilt.error.find(GetParam().reason), std::string::npos) << rebuilt.error;
  EXPECT_TRUE(log_.Contains(log::Level::Warning, "building it again"));
  ASSERT_NE(rebuilt.mesh, nullptr);
  EXPECT_EQ(Probe(*rebuilt.mesh), Probe(*built.mesh));
  // The rebuild wrote a good file again, so the load after it is from the cache.
  EXPECT_EQ(ReadFile(built.file), good);
  NavMeshCache third(dir_.path());
  EXPECT_EQ(Load(third).source, NavMeshSource::Cache);
}

std::string DamageName(const ::testing::TestParamInfo<Damage>& param) {
  // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
  // "payload byte flipped" becomes "payload_byte_flipped". The cast matters because isalnum is
  // undefined for negative char values.
  std::string name = param.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Damages, NavMeshCacheDamageTest, ::testing::ValuesIn(kDamages), DamageName);

// The published test vectors: key 00 01 … 0f, messages 00 01 … of each length.
TEST(SipHash24, MatchesTheReferenceVectors) {
  // The key bytes 00 to 0f read as two little-endian 64-bit words, hence the reversed look.
  const SipKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  std::vector<std::byte> message;
  for (int i = 0; i < 16; ++i) message.push_back(static_cast<std::byte>(i));
  // SipHash takes eight bytes at a time. The lengths cover an empty message, a short tail, exactly
  // one word, and one word with the longest tail, 8 + 7 = 15.
  EXPECT_EQ(SipHash24(key, std::span(message).first(0)), 0x726fdb47dd0e0e31ull);
  EXPECT_EQ(SipHash24(key, std::span(message).first(1)), 0x74f839c593dc67fdull);
  EXPECT_EQ(SipHash24(key, std::span(message).first(8)), 0x93f5f5799a932462ull);
  EXPECT_EQ(SipHash24(key, std::span(message).first(15)), 0xa129ca6149be45e5ull);
}

// A cache file is trusted only in the folder whose key tagged it: one copied from another
// folder (another machine, a download) is rebuilt, whether this folder has a key or not yet.
TEST_F(NavMeshCacheTest, ACacheFileFromElsewhereIsRebuiltNeverTrusted) {
  NavMeshCache elsewhere(dir_.path() / "elsewhere");
  const NavMeshLoad made = Load(elsewhere);
  ASSERT_EQ(made.source, NavMeshSource::Built);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "elsewhere" / "cache.key"));
  const auto permissions = std::filesystem::status(dir_.path() / "elsewhere" / "cache.key").permissions();
  EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);

  for (const bool hasKey : {false, true}) {
    SCOPED_TRACE(hasKey ? "this folder has a key of its own" : "this folder has no key yet");
    const std::filesystem::path here = dir_.path() / (hasKey ? "keyed" : "fresh");
    std::filesystem::create_directories(here);
    // Building a different level gives this folder its own key without taking the copied file's
    // name; copy_file throws if its target exists.
    if (hasKey) {
      NavMeshCache own(here);
      NavGeometry other = NavTestLevel();
      other.vertices.back().x += 0.5f;
      ASSERT_EQ(own.LoadOrBuild(other, NavTestSettings()).source, NavMeshSource::Built);
    }
    // The name must stay the same, or the cache would not find the file and the load would be a
    // plain miss with no error to check.
    const std::filesystem::path copied = here / made.file.filename();
    std::filesystem::copy_file(made.file, copied);
    NavMeshCache cache(here);
    const NavMeshLoad load = Load(cache);
    EXPECT_EQ(load.source, NavMeshSource::Built);
    EXPECT_NE(load.error.find("elsewhere"), std::string::npos) << load.error;
    ASSERT_NE(load.mesh, nullptr);
    EXPECT_EQ(Probe(*load.mesh), Probe(*made.mesh));
    NavMeshCache again(here);
    EXPECT_EQ(Load(again).source, NavMeshSource::Cache);  // its own file now
  }
}

TEST_F(NavMeshCacheTest, FailedBuildSaysWhyAndWritesNothing) {
  // Neither constructing the cache nor a failed build may create this folder.
  NavMeshCache cache(dir_.path() / "never");
  const NavMeshLoad load = cache.LoadOrBuild(NavGeometry{}, NavTestSettings());
  EXPECT_EQ(load.source, NavMeshSource::Failed);
  EXPECT_EQ(load.mesh, nullptr);
  EXPECT_FALSE(load.error.empty());
  EXPECT_TRUE(log_.Contains(log::Level::Error, "navigation mesh not built"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "never"));
}

TEST_F(NavMeshCacheTest, UnwritableFolderStillGivesTheBuiltMesh) {
  // A regular file in the path blocks the folder even for a privileged user, whom permission bits
  // might not stop.
  WriteFile(dir_ / "file", {'x'});
  NavMeshCache cache(dir_ / "file" / "sub");  // a folder below a file cannot be made
  const NavMeshLoad load = Load(cache);
  EXPECT_EQ(load.source, NavMeshSource::Built);
  EXPECT_NE(load.mesh, nullptr);
  EXPECT_TRUE(log_.Contains(log::Level::Warning, "cannot be written"));
}

}  // namespace
}  // namespace sr
