// The save file on disk: location, load results,
// atomic replacement, the unreadable file kept aside, delete, write errors, and a crash test.

#include "core/save_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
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

// The temporary files a save leaves when it is killed mid-write, counted (and removed).
int Temporaries(const TempDir& dir, bool remove) {
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (!entry.path().filename().string().starts_with("Stormreach.save.tmp.")) continue;
    ++found;
    if (remove) std::filesystem::remove(entry.path());
  }
  return found;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SaveStore, FileIsTheFolderFollowedByStormreachSave) {
  SaveStore store("/some/data/folder");
  EXPECT_EQ(store.path(), "/some/data/folder/Stormreach.save");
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
  WriteText(dir / "Stormreach.save.unreadable", "kept by an older version");
  WriteText(store.path(), "damaged progress");
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);

  log::Capture capture;
  EXPECT_TRUE(store.Save(SampleNewGame()));
  const std::string copy = (dir / "Stormreach.save.unreadable.1").string();
  EXPECT_EQ(capture.Count(log::Level::Warning, copy), 1);
  EXPECT_EQ(ReadText(copy), "damaged progress");
  EXPECT_EQ(ReadText(dir / "Stormreach.save.unreadable"), "kept by an older version") << "never overwritten";
  SaveStore::LoadResult r = store.Load();
  ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded);
  EXPECT_TRUE(SameGraph(r.data, SampleNewGame()));

  // Only once: the next save replaces the (readable) save as usual.
  capture.Clear();
  EXPECT_TRUE(store.Save(SampleProgress()));
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(store.UnreadableCopies().size(), 2u);
}

TEST(SaveStore, UnreadableCopiesAreNumberedNeverOverwrittenAndTheNewestFewKept) {
  TempDir dir;
  SaveStore store(dir.path().string());
  const int rounds = SaveStore::kKeptUnreadable + 2;
  for (int i = 1; i <= rounds; ++i) {
    WriteText(store.path(), "damaged " + std::to_string(i));
    ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);
    ASSERT_TRUE(store.Save(SampleNewGame()));
  }
  const std::vector<std::string> copies = store.UnreadableCopies();
  ASSERT_EQ(copies.size(), static_cast<size_t>(SaveStore::kKeptUnreadable));
  for (size_t i = 0; i < copies.size(); ++i) {
    const int round = rounds - SaveStore::kKeptUnreadable + 1 + static_cast<int>(i);
    EXPECT_EQ(copies[i], (dir / ("Stormreach.save.unreadable." + std::to_string(round))).string());
    EXPECT_EQ(ReadText(copies[i]), "damaged " + std::to_string(round));
  }
}

// Each case is what lies at the save path when a run saves without having loaded first.
TEST(SaveStore, ASaveNeverReplacesAFileThisRunHasNotRead) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&, const SaveStore&)> prepare;
    bool saved;
    size_t copiesAside;
  };
  const std::vector<std::uint8_t> progress = EncodeGameData(SampleProgress());
  const Case cases[] = {
      {"a readable save: it wins", [&](const TempDir&, const SaveStore& s) {
         WriteText(s.path(), std::string(progress.begin(), progress.end()));
       }, false, 0},
      {"nothing", [](const TempDir&, const SaveStore&) {}, true, 0},
      {"a damaged save: moved aside", [](const TempDir&, const SaveStore& s) { WriteText(s.path(), "damaged"); },
       true, 1},
      {"a folder of the save's name beside an older copy: moved aside under a free name",
       [](const TempDir& d, const SaveStore& s) {
         std::filesystem::create_directories(std::filesystem::path(s.path()) / "inside");
         WriteText(d / "Stormreach.save.unreadable", "older");
         WriteText(d / "Stormreach.save.unreadable.1", "older still");
       }, true, 3},
      {"a link to nothing: the link is moved aside",
       [](const TempDir& d, const SaveStore& s) { std::filesystem::create_symlink(d / "gone", s.path()); }, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    SaveStore store(dir.path().string());
    c.prepare(dir, store);
    log::Capture capture;
    EXPECT_EQ(store.Save(SampleNewGame()), c.saved);
    EXPECT_EQ(store.UnreadableCopies().size(), c.copiesAside);
    SaveStore::LoadResult r = SaveStore(dir.path().string()).Load();
    ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded) << r.error;
    EXPECT_TRUE(SameGraph(r.data, c.saved ? SampleNewGame() : SampleProgress()));
    // Once refused (with a warning), a load lets the next save through.
    if (!c.saved) {
      EXPECT_EQ(capture.Count(log::Level::Warning, "has not loaded"), 1);
      ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Loaded);
      EXPECT_TRUE(store.Save(SampleNewGame()));
    }
  }
}

TEST(SaveStore, UnreadableFileGoneBeforeTheSaveIsNoError) {
  TempDir dir;
  SaveStore store(dir.path().string());
  WriteText(store.path(), "damaged");
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Unreadable);
  std::filesystem::remove(store.path());
  EXPECT_NO_THROW(store.Save(SampleNewGame()));
  EXPECT_TRUE(store.UnreadableCopies().empty());
}

TEST(SaveStore, BytesAfterTheEndAreIgnoredWithAWarning) {
  TempDir dir;
  SaveStore store(dir.path().string());
  std::vector<std::uint8_t> bytes = EncodeGameData(SampleProgress());
  bytes.insert(bytes.end(), {0, 0x2a, 7});
  WriteText(store.path(), std::string(bytes.begin(), bytes.end()));
  log::Capture capture;
  SaveStore::LoadResult r = store.Load();
  ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded) << r.error;
  EXPECT_TRUE(SameGraph(r.data, SampleProgress()));
  EXPECT_EQ(capture.Count(log::Level::Warning, "3 bytes after the end of the stream are ignored"), 1);
}

TEST(SaveStore, AFifoOrADeviceIsUnreadableWithoutWaiting) {
  TempDir dir;
  SaveStore store(dir.path().string());
  ASSERT_EQ(::mkfifo(store.path().c_str(), 0600), 0);
  SaveStore::LoadResult r = store.Load();  // opening a FIFO for reading would wait for a writer
  EXPECT_EQ(r.status, SaveStore::LoadStatus::Unreadable);
  EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
  std::filesystem::remove(store.path());
  std::filesystem::create_symlink("/dev/zero", store.path());
  r = store.Load();
  EXPECT_EQ(r.status, SaveStore::LoadStatus::Unreadable);
  EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
}

TEST(SaveStore, ALinkedSaveIsReadAndWrittenThroughAndTheLinkStays) {
  TempDir dir;
  std::filesystem::create_directory(dir / "synced");
  SaveStore first((dir / "synced").string());
  ASSERT_TRUE(first.Save(SampleProgress()));
  SaveStore store(dir.path().string());
  std::filesystem::create_symlink(dir / "synced" / "Stormreach.save", store.path());
  SaveStore::LoadResult r = store.Load();
  ASSERT_EQ(r.status, SaveStore::LoadStatus::Loaded) << r.error;
  ASSERT_TRUE(store.Save(SampleNewGame()));
  EXPECT_TRUE(std::filesystem::is_symlink(store.path()));
  EXPECT_TRUE(SameGraph(first.Load().data, SampleNewGame()));
}

TEST(SaveStore, TemporaryFilesAreNewAndNeverFollowALink) {
  TempDir dir;
  WriteText(dir / "victim", "precious");
  SaveStore store(dir.path().string());
  // A link where older versions put their temporary file, and one at a guessable new name.
  std::filesystem::create_symlink(dir / "victim", dir / "Stormreach.save.tmp");
  ASSERT_EQ(store.Load().status, SaveStore::LoadStatus::Missing);
  ASSERT_TRUE(store.Save(SampleNewGame()));
  EXPECT_EQ(ReadText(dir / "victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(store.path()));
  EXPECT_EQ(Temporaries(dir, false), 0) << "no temporary file stays";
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

  // A read-only folder: the temporary file cannot be made; the old save stays.
  if (::geteuid() != 0) {
    SaveStore store(dir.path().string());
    ASSERT_TRUE(store.Save(SampleProgress()));
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_THROW(store.Save(SampleNewGame()), std::system_error);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(SameGraph(store.Load().data, SampleProgress()));
  }
}

TEST(SaveStore, WriteFileAtomicallyReplacesARegularFileOnly) {
  TempDir dir;
  WriteText(dir / "out.save", "old");
  WriteFileAtomically((dir / "out.save").string(), {'n', 'e', 'w'});
  EXPECT_EQ(ReadText(dir / "out.save"), "new");
  WriteFileAtomically((dir / "fresh.save").string(), {'n'});
  EXPECT_EQ(ReadText(dir / "fresh.save"), "n");

  WriteText(dir / "victim", "precious");
  std::filesystem::create_symlink(dir / "victim", dir / "link.save");
  std::filesystem::create_directory(dir / "folder.save");
  ASSERT_EQ(::mkfifo((dir / "fifo.save").c_str(), 0600), 0);
  for (const char* name : {"link.save", "folder.save", "fifo.save"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(WriteFileAtomically((dir / name).string(), {'x'}), std::system_error);
  }
  EXPECT_EQ(ReadText(dir / "victim"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.save"));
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
    Temporaries(dir, /*remove=*/true);  // what a kill of the last round left
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int first = on_disk + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveStore store(folder);
      store.Load();  // as the game does: a save replaces only what this run has read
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
    if (Temporaries(dir, false) > 0) ++mid_write_kills;
    on_disk = loaded;
  }
  // The kills must have landed inside saves, not only between them.
  EXPECT_GT(mid_write_kills, 0);
  RecordProperty("kills_during_a_write", mid_write_kills);
}

}  // namespace
}  // namespace sr::testing
