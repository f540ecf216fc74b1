// The designer data the game ships passes `stormreach check-data`: every scene, template,
// asset, controller, weapon set-up and the input map, with every module's types linked in.

#include "platform/engine/data_check.h"
#include "support/test_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace sr::testing {
namespace {

TEST(ShippedData, EveryFilePassesCheckData) {
  std::ostringstream out;
  EXPECT_EQ(DataCheck::Run(SourceDir() / "data", out), 0) << out.str();
  EXPECT_THAT(out.str(), ::testing::HasSubstr(" 0 errors"));
  EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("not checked by anything")));
}

}  // namespace
}  // namespace sr::testing
