/*
 * Finds the source tree and makes scratch folders named by process id, counter and running test.
 */
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace sr::testing {

std::filesystem::path SourceDir() {
  if (const char* dir = std::getenv("SR_SOURCE_DIR")) return dir;
  return std::filesystem::current_path();
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::string name = "stormreach-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name += std::string("-") + info->name();
  }
  for (char& c : name) {
    // Parameterised test names contain slashes, which would nest folders.
    if (c == '/') c = '_';
  }
  path_ = std::filesystem::temp_directory_path() / name;
  // An earlier process with the same id may have left this folder behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a filesystem error from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sr::testing
