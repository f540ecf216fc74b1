/*
 * Checks the crowd limit in navigation.yaml, first as text read into settings, then as the data
 * check applies it to a scene. The second test writes a small data folder and runs the check on it
 * under two limits.
 */
#include "platform/nav/navigation_settings.h"

#include "platform/engine/data_check.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sr {
namespace {

TEST(NavigationSettings, ReadsTheCrowdLimitAndRefusesWhatTheCrowdCannotTake) {
  struct Case {
    const char* text;
    int maxAgents;
    const char* error;  ///< empty: none
  };
  // Refused text leaves the default of 256 in place. Errors carry line and column: "maxAgents: "
  // is 11 characters long, so a bad value is reported at 1:12.
  const Case cases[] = {
      {"maxAgents: 400\n", 400, ""},
      {"", 256, ""},
      {"# the defaults\n", 256, ""},
      {"maxAgents: 0\n", 256, "1:12: maxAgents: maxAgents must be from 1 to 4096"},
      {"maxAgents: 5000\n", 256, "must be from 1 to 4096"},
      {"maxAgents: many\n", 256, "1:12: maxAgents: expected"},
      {"maxAgent: 300\n", 256, "1:1: maxAgent: unknown navigation setting 'maxAgent'"},
      {"- 300\n", 256, "expected the navigation settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LoadContext context(nullptr, "navigation.yaml");
    EXPECT_EQ(ReadNavigationSettings(c.text, context).maxAgents, c.maxAgents);
    if (*c.error == '\0') {
      // The message is evaluated only when the expectation fails, so front() isn't called on an
      // empty list.
      EXPECT_TRUE(context.ok()) << context.errors().front().ToString();
    } else {
      ASSERT_FALSE(context.ok());
      EXPECT_NE(context.errors().front().ToString().find(c.error), std::string::npos)
          << context.errors().front().ToString();
    }
  }
}

// check-data counts the agents a scene puts on the crowd when it loads (enabled, on active
// objects) against the limit of the data folder's navigation.yaml.
TEST(NavigationSettings, CheckDataReportsASceneWithMoreAgentsAtLoadThanTheLimit) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "build.yaml") << "scenes: [Crowd]\n";
  std::ofstream(dir / "scenes/Crowd.yaml") << R"(objects:
  - name: Squad
    children:
      - {name: A, components: [{type: NavAgent}]}
      - {name: B, components: [{type: NavAgent}]}
      - {name: C, components: [{type: NavAgent}]}
      - {name: Resting, components: [{type: NavAgent, enabled: false}]}
  - name: Reserve
    active: false
    children:
      - {name: D, components: [{type: NavAgent}]}
)";
  // Only A, B and C count: Resting is disabled and D sits under an inactive parent. Three agents
  // exceed a limit of 2 but just fit a limit of 3.
  for (const int limit : {2, 3}) {
    SCOPED_TRACE(limit);
    // The temporary stream truncates the previous limit's file and closes at the end of the
    // statement, so the check below reads the complete new text.
    std::ofstream(dir / "navigation.yaml") << "maxAgents: " << limit << "\n";
    std::ostringstream out;
    const int errors = DataCheck::Run(dir.path(), out);
    const std::string report = out.str();
    EXPECT_EQ(errors, limit == 2 ? 1 : 0) << report;
    EXPECT_EQ(report.find("Crowd.yaml: 3 navigation agents are active at load, more than the crowd's limit of 2") !=
                  std::string::npos,
              limit == 2)
        << report;
    EXPECT_EQ(report.find("navigation.yaml is not checked"), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace sr
