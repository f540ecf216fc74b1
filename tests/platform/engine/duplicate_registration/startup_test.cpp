// A program whose modules register two types under one name does not start, and says which.

#include "platform/engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

TEST(Startup, ADuplicateRegistrationStopsTheEngineNamingBothTypes) {
  try {
    Engine engine;
    FAIL() << "the engine started";
  } catch (const StartupError& error) {
    EXPECT_THAT(error.what(), AllOf(HasSubstr("component name \"Door\" is registered twice"),
                                    HasSubstr("sr::sliding::Door"), HasSubstr("sr::hinged::Door")));
  }
}

}  // namespace
}  // namespace sr
