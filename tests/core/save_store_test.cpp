// The save file on disk: location, load results,
// atomic replacement, the unreadable file kept aside, delete, write errors, and a crash test.

#include "core/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "core/save_codec.h"
#include "platform/engine/log.h"
#include "save_samples.h"
#include "support/test_paths.h"

namespace sr::testing {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SaveStore, FileIsTheFolderFollowedByStormreachSave) {
  SaveStore store("/some/data/folder");
  EXPECT_EQ(store.path(), "/some/data/folder/Stormreach.save");
  EXPECT_EQ(store.unreadable_path(), "/some/data/folder/Stormreach.save.unreadable");
}

TEST(SaveStore, LoadWithoutFileIsMissingAndCreatesNothing) {
  TempDir dir;
  SaveStore store(dir.path().string());
  SaveStore::LoadResult r = store.Load();
  EXPECT_EQ(r.status, SaveStore::LoadStatus::Missing);
  EXPECT_TRUE(r.error.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SaveStore, SaveThenLoadGivesTheGraphBack) {
  TempDir dir;
  SaveStore store(dir.path().string());
  store.Save(SampleProgress());
  SaveStore::LoadResult r = SaveStore(dir.path().string()).Load();
  ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded) << r.error;
  EXPECT_TRUE(SameGraph(r.data, SampleProgress()));
}

TEST(SaveStore, SavedBytesAreExactlyTheEncodingAndNoTemporaryFileStays) {
  TempDir dir;
  SaveStore store(dir.path().string());
  store.Save(SampleVariants());
  store.Save(SampleNewGame());
  const auto expected = EncodeGameData(SampleNewGame());
  EXPECT_EQ(ReadText(store.path()), std::string(expected.begin(), expected.end()));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Stormreach.save"});
}

TEST(SaveStore, SaveCreatesAMissingFolder) {
  TempDir dir;
  SaveStore store((dir.path() / "a" / "b").string());
  store.Save(SampleNewGame());
  EXPECT_EQ(store.Load().status, SaveStore::LoadStatus::Loaded);
}

TEST(SaveStore, UnreadableFileIsReportedInOneLineAndLeftAsItWas) {
  TempDir dir;
  SaveStore store(dir.path().string());
  WriteText(store.path(), "not a save");
  SaveStore::LoadResult r = store.Load();
  EXPECT_EQ(r.status, SaveStore::LoadStatus::Unreadable);
  EXPECT_NE(r.error.find(store.path()), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("not an NRBF stream"), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos);
  EXPECT_EQ(ReadText(store.path()), "not a save");
}

TEST(SaveStore, AnotherRootClassIsUnreadable) {
  TempDir dir;
  SaveStore store(dir.path().string());
  // A valid graph whose root is not a GameData: the sLevels[] array written on its own is not
  // expressible through the codec, so take a golden file and point its root at the array.
  auto bytes = EncodeGameData(SampleProgress());
  bytes[1] = 3;  // root id 1 -> 3, the sLevels[] array
  WriteText(store.path(), std::string(bytes.begin(), bytes.end()));
  SaveStore::LoadResult r = store.Load();
  EXPECT_EQ(r.status, SaveStore::LoadStatus::Unreadable);
  EXPECT_NE(r.error.find("expected an object of class 'GameData', found an array"), std::string::npos) << r.error;
}

TEST(SaveStore, NextSaveAfterAnUnreadableLoadMovesTheFileAsideWithAWarning) {
  TempDir dir;
  SaveStore store(dir.path().string());
  WriteText(store.unreadable_path(), "an older unreadable file");
  WriteText(store.path(), "damaged progress");
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);

  log::Capture capture;
  store.Save(SampleNewGame());
  EXPECT_EQ(capture.Count(log::Level::Warning, store.unreadable_path()), 1);
  EXPECT_EQ(ReadText(store.unreadable_path()), "damaged progress");  // the older one replaced
  SaveStore::LoadResult r = store.Load();
  ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded);
  EXPECT_TRUE(SameGraph(r.data, SampleNewGame()));

  // Only once: the next save replaces the (readable) save as usual.
  capture.Clear();
  store.Save(SampleProgress());
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(ReadText(store.unreadable_path()), "damaged progress");
}

TEST(SaveStore, NoMoveAsideAfterAGoodOrMissingLoad) {
  TempDir dir;
  SaveStore store(dir.path().string());
  WriteText(store.path(), "damaged");
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);
  std::filesystem::remove(store.path());
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Missing);
  log::Capture capture;
  store.Save(SampleNewGame());
  EXPECT_FALSE(std::filesystem::exists(store.unreadable_path()));
  EXPECT_TRUE(capture.Lines().empty());

  store.Save(SampleProgress());
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Loaded);
  store.Save(SampleNewGame());
  EXPECT_FALSE(std::filesystem::exists(store.unreadable_path()));
}

TEST(SaveStore, UnreadableFileGoneBeforeTheSaveIsNoError) {
  TempDir dir;
  SaveStore store(dir.path().string());
  WriteText(store.path(), "damaged");
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);
  std::filesystem::remove(store.path());
  EXPECT_NO_THROW(store.Save(SampleNewGame()));
  EXPECT_FALSE(std::filesystem::exists(store.unreadable_path()));
}

TEST(SaveStore, FileLargerThanAnySaveIsUnreadableWithoutReadingIt) {
  TempDir dir;
  SaveStore store(dir.path().string());
  {
    std::ofstream out(store.path(), std::ios::binary);
    out.seekp(static_cast<std::streamoff>(SaveStore::kMaxFileBytes));
    out.put('x');
  }
  SaveStore::LoadResult r = store.Load();
  EXPECT_EQ(r.status, SaveStore::LoadStatus::Unreadable);
  EXPECT_NE(r.error.find("larger than any save"), std::string::npos) << r.error;
}

TEST(SaveStore, AFolderInPlaceOfTheFileIsUnreadable) {
  TempDir dir;
  SaveStore store(dir.path().string());
  std::filesystem::create_directory(store.path());
  EXPECT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);
}

TEST(SaveStore, DeleteRemovesTheFileAndIsQuietWhenThereIsNone) {
  TempDir dir;
  SaveStore store(dir.path().string());
  EXPECT_NO_THROW(store.Delete());
  store.Save(SampleNewGame());
  store.Delete();
  EXPECT_FALSE(std::filesystem::exists(store.path()));
  EXPECT_EQ(store.Load().status, SaveStore::LoadStatus::Missing);
  EXPECT_NO_THROW(store.Delete());
}

TEST(SaveStore, WriteErrorsAreThrownAndLeaveTheOldFile) {
  TempDir dir;
  // The folder is a file: nothing can be created in it.
  WriteText(dir / "file", "x");
  SaveStore blocked((dir / "file").string());
  EXPECT_THROW(blocked.Save(SampleNewGame()), std::system_error);

  // The save is a non-empty folder: the rename over it fails; the temporary file is removed.
  SaveStore store(dir.path().string());
  std::filesystem::create_directories(dir / "Stormreach.save" / "inside");
  try {
    store.Save(SampleNewGame());
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("renaming"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "Stormreach.save.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Stormreach.save" / "inside"));
}

TEST(SaveStore, WriteFileAtomicallyReplacesAnyFile) {
  TempDir dir;
  WriteText(dir / "out.save", "old");
  WriteFileAtomically((dir / "out.save").string(), {'n', 'e', 'w'});
  EXPECT_EQ(ReadText(dir / "out.save"), "new");
}

// A state that differs from its neighbours in size as well as in value, so that a file torn
// between two of them cannot pass for either.
GameData State(int k) {
  GameData g = SampleHundredLevels();
  g.slevels->resize(static_cast<size_t>(1 + (k * 37) % 100));
  g.score = k;
  g.mainWeaponIds->assign(static_cast<size_t>(k % 9), k);
  return g;
}

// A child process saves states 1, 2, 3, ... in a loop and reports each finished save on a pipe;
// it is killed with SIGKILL at a random moment. The file must then load and hold the last
// reported state or the one after it (saved but not yet reported), never anything else.
TEST(SaveStoreCrash, KilledWhileSavingLeavesTheOldOrTheNewState) {
  TempDir dir;
  const std::string folder = dir.path().string();
  SaveStore(folder).Save(State(0));
  int on_disk = 0;
  std::mt19937 rng(1234);
  int mid_write_kills = 0;
  for (int round = 0; round < 150; ++round) {
    std::filesystem::remove(dir / "Stormreach.save.tmp");  // what a kill of the last round left
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int first = on_disk + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveStore store(folder);
      for (int k = first;; ++k) {
        store.Save(State(k));
        if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(1);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(rng() % 6000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
    int reported = first - 1, k;
    while (::read(fds[0], &k, sizeof k) == sizeof k) reported = k;
    ::close(fds[0]);

    SaveStore::LoadResult r = SaveStore(folder).Load();
    ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded) << "round " << round << ": " << r.error;
    const int loaded = r.data.score;
    ASSERT_TRUE(loaded == reported || loaded == reported + 1)
        << "round " << round << ": loaded state " << loaded << " after state " << reported << " was reported";
    ASSERT_TRUE(SameGraph(r.data, State(loaded))) << "round " << round;
    if (std::filesystem::exists(dir / "Stormreach.save.tmp")) ++mid_write_kills;
    on_disk = loaded;
  }
  // The kills must have landed inside saves, not only between them.
  EXPECT_GT(mid_write_kills, 0);
  RecordProperty("kills_during_a_write", mid_write_kills);
}

}  // namespace
}  // namespace sr::testing
