/*
 * Fills a temporary folder with regular files, a directory, a pipe and links, asks ReadWholeFile
 * for each name with a cap of 4096 bytes, and compares the results with a table. The table checks
 * success, the wording of the problem and the missing flag. It also checks that the caller's
 * string changes only when the read succeeds.
 */
#include "platform/engine/data_file.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace sr::testing {
namespace {

TEST(DataFile, ReadsRegularFilesWithinTheCapAndRefusesAnythingElse) {
  TempDir root;
  std::ofstream(root / "small.yaml") << "a: 1\n";
  std::ofstream(root / "empty.yaml");
  std::ofstream(root / "large.yaml") << std::string(5000, 'x');
  std::filesystem::create_directory(root / "folder.yaml");
  // A plain open of a pipe with no writer would block, and /dev/zero has no end, so both need
  // refusing by kind.
  ASSERT_EQ(::mkfifo((root / "pipe.yaml").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", root / "zero.yaml");
  std::filesystem::create_symlink(root / "small.yaml", root / "link.yaml");

  struct Case {
    const char* file;
    bool ok;
    const char* problem;
    const char* text;
  };
  const Case cases[] = {
      {"small.yaml", true, "", "a: 1\n"},
      {"link.yaml", true, "", "a: 1\n"},  // a link to a regular file is that file
      {"empty.yaml", true, "", ""},
      {"large.yaml", false, "5000 bytes, more than", ""},
      {"folder.yaml", false, "not a regular file (a folder)", ""},
      {"pipe.yaml", false, "not a regular file (a pipe)", ""},
      {"zero.yaml", false, "not a regular file (a device)", ""},
      {"absent.yaml", false, "no such file", ""},
  };
  for (const Case& c : cases) {
    std::string text = "untouched";
    const FileRead read = ReadWholeFile(root / c.file, text, 4096);
    EXPECT_EQ(read.ok, c.ok) << c.file;
    // An empty expected problem is found at position 0 of any text, so the successful rows do not
    // check the wording.
    EXPECT_NE(read.problem.find(c.problem), std::string::npos) << c.file << ": " << read.problem;
    EXPECT_EQ(text, c.ok ? c.text : "untouched") << c.file;
    EXPECT_EQ(read.missing, std::string(c.file) == "absent.yaml") << c.file;
  }
}

}  // namespace
}  // namespace sr::testing
