/*
 * Runs the data check over a temporary folder with one good and one faulty controller, and reads
 * the report it writes.
 */
#include "platform/anim/animator_data_check.h"

#include "platform/engine/data_check.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sr {
namespace {

TEST(AnimatorDataCheck, CheckDataReportsControllerFaultsByFileAndLine) {
  // Has to come before Run, so that the controllers under anim are part of the check.
  RegisterAnimatorDataCheck();
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "anim");
  std::ofstream(dir / "anim/good.yaml") << "layers:\n  - {name: Base, states: [{name: S, clip: {length: 1}}]}\n";
  std::ofstream(dir / "anim/bad.yaml") << "layers:\n  - name: Base\n    states: [{name: S, clip: {length: 0}}]\n";
  std::ostringstream out;
  EXPECT_GE(DataCheck::Run(dir.path(), out), 1);
  const std::string report = out.str();
  EXPECT_NE(report.find("bad.yaml:3:"), std::string::npos) << report;
  EXPECT_NE(report.find("layers[Base].states[S].clip.length: must be greater than 0 seconds"), std::string::npos)
      << report;
  // A file without faults leaves no trace in the report.
  EXPECT_EQ(report.find("good.yaml"), std::string::npos) << report;
}

}  // namespace
}  // namespace sr
