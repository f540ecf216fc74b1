#include "platform/nav/nav_mesh_cache.h"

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
  return mesh.FindPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}).corners;
}

class NavMeshCacheTest : public ::testing::Test {
 protected:
  // One scene load: a fresh cache over the same folder, as a new run of the game would make.
  NavMeshLoad Load(NavMeshCache& cache) { return cache.LoadOrBuild(NavTestLevel(), NavTestSettings()); }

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
  EXPECT_EQ(cache.builds(), 3);
}

// Each way a cache file can be wrong, and the check that catches it.
struct Damage {
  const char* name;
  void (*apply)(std::vector<char>& bytes);
  const char* reason;
};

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
  std::string name = param.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Damages, NavMeshCacheDamageTest, ::testing::ValuesIn(kDamages), DamageName);

TEST_F(NavMeshCacheTest, FailedBuildSaysWhyAndWritesNothing) {
  NavMeshCache cache(dir_.path() / "never");
  const NavMeshLoad load = cache.LoadOrBuild(NavGeometry{}, NavTestSettings());
  EXPECT_EQ(load.source, NavMeshSource::Failed);
  EXPECT_EQ(load.mesh, nullptr);
  EXPECT_FALSE(load.error.empty());
  EXPECT_TRUE(log_.Contains(log::Level::Error, "navigation mesh not built"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "never"));
}

TEST_F(NavMeshCacheTest, UnwritableFolderStillGivesTheBuiltMesh) {
  WriteFile(dir_ / "file", {'x'});
  NavMeshCache cache(dir_ / "file" / "sub");  // a folder below a file cannot be made
  const NavMeshLoad load = Load(cache);
  EXPECT_EQ(load.source, NavMeshSource::Built);
  EXPECT_NE(load.mesh, nullptr);
  EXPECT_TRUE(log_.Contains(log::Level::Warning, "cannot be written"));
}

}  // namespace
}  // namespace sr
