#pragma once
// Paths tests need: the source tree (for data/ and test files) and a fresh scratch folder.

#include <filesystem>

namespace sr::testing {

// The repository root; tests run with it as their working folder.
std::filesystem::path SourceDir();

// An empty folder unique to the running test, removed when the TempDir goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace sr::testing
