// NavAgents in scenes: the mesh built at load from navigation-static colliders (and read from
// the cache the second time), agents walking round a wall, holding still when stopped, and put
// back on the mesh when game code moves them.

#include "platform/engine/scene_manager.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace sr::testing {
namespace {

// A 30 × 30 floor (top at y 0) with a wall across its middle (x 0, z −6..6); a crate that is
// not navigation-static; agents A and B on either side of the wall (B steering round others
// with the cheapest avoidance), and C, stopped.
constexpr const char* kScene = R"(objects:
  - name: Floor
    position: [0, -0.5, 0]
    components: [{type: BoxCollider, size: [30, 1, 30], navigationStatic: true}]
  - name: Wall
    position: [0, 1, 0]
    components: [{type: BoxCollider, size: [1, 2, 12], navigationStatic: true}]
  - name: Crate
    position: [8, 0.5, -8]
    components: [{type: BoxCollider}]
  - name: A
    position: [-5, 0, -3]
    components: [{type: NavAgent, speed: 4}]
  - name: B
    position: [5, 0, -3]
    components: [{type: NavAgent, speed: 4, obstacleAvoidance: Low}]
  - name: C
    position: [-5, 0, 8]
    components: [{type: NavAgent, isStopped: true}]
)";

class NavAgents : public ::testing::Test {
 protected:
  void SetUp() override {
    test.AddData("build.yaml", "scenes: [S, Other]");
    test.AddData("scenes/S.yaml", kScene);
    test.AddData("scenes/Other.yaml", "objects: []");
    test->AddSystem<PhysicsSystem>();
    nav = &test->AddSystem<NavMeshSystem>();
    ASSERT_TRUE(test.LoadScene("S"));
    for (const log::Line& line : test.logs().Lines()) EXPECT_NE(line.level, log::Level::Error) << line.text;
  }
  NavAgent& Agent(const std::string& name) { return *test.Find(name)->GetComponent<NavAgent>(); }

  TestEngine test;
  NavMeshSystem* nav = nullptr;
};

TEST_F(NavAgents, TwoAgentsReachTheirDestinationsRoundTheWall) {
  NavAgent& a = Agent("A");
  NavAgent& b = Agent("B");
  ASSERT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.SetDestination({5, 0, 3}));
  EXPECT_TRUE(b.SetDestination({-5, 0, 3}));
  bool wentRound = true;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    test.Step();
    for (NavAgent* agent : {&a, &b}) {
      const glm::vec3 p = agent->transform().position();
      // Nobody walks through the wall (half width 0.5 plus the agent radius).
      if (std::abs(p.x) < 0.9f && std::abs(p.z) < 6.4f) wentRound = false;
    }
  }
  EXPECT_TRUE(wentRound);
  EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 3)), 0.3f);
  EXPECT_LT(glm::distance(b.transform().position(), glm::vec3(-5, 0, 3)), 0.3f);
  EXPECT_LT(a.remainingDistance(), 0.3f);
  EXPECT_FALSE(a.pathPending());
  // The transform faces where the agent faces.
  EXPECT_NEAR(glm::dot(a.transform().forward(), nav->crowd()->Facing(a.agentId())), 1.0f, 1e-4f);
}

TEST_F(NavAgents, TheAvoidanceNamedInDataReachesTheCrowdEachTimeTheAgentJoins) {
  NavCrowd& crowd = *nav->crowd();
  EXPECT_EQ(crowd.Params(Agent("A").agentId()).avoidance, NavAvoidance::Good);  // the default
  EXPECT_EQ(crowd.Params(Agent("B").agentId()).avoidance, NavAvoidance::Low);
  Agent("B").set_enabled(false);
  Agent("B").set_enabled(true);
  EXPECT_EQ(crowd.Params(Agent("B").agentId()).avoidance, NavAvoidance::Low);
}

TEST_F(NavAgents, AStoppedAgentHoldsStillAndWalksOnWhenReleased) {
  NavAgent& c = Agent("C");
  c.SetDestination({5, 0, 8});
  const glm::vec3 start = c.transform().position();
  test.Step(60);
  EXPECT_EQ(c.transform().position(), start);
  EXPECT_EQ(c.velocity(), glm::vec3(0.0f));
  EXPECT_NEAR(c.destination().x, 5.0f, 0.1f);  // it still has its destination
  c.set_isStopped(false);
  test.Step(60);
  EXPECT_GT(c.transform().position().x, start.x + 1.0f);
}

TEST_F(NavAgents, DestinationReadsBackOnTheMeshAndMovedTransformsGoBackOnIt) {
  NavAgent& a = Agent("A");
  a.SetDestination({-5, 3, 3});  // above the floor
  EXPECT_NEAR(a.destination().y, 0.0f, 0.2f);
  EXPECT_NEAR(a.destination().z, 3.0f, 0.05f);

  a.set_isStopped(true);
  a.transform().set_position({-6, 2, -8});  // game code lifts it into the air
  test.Step();
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.2f);
  EXPECT_NEAR(a.transform().position().x, -6.0f, 0.05f);
  EXPECT_NEAR(a.transform().position().z, -8.0f, 0.05f);

  a.transform().set_position({0, 0, 0});  // into the wall: the nearest point beside it
  test.Step();
  EXPECT_GT(std::abs(a.transform().position().x), 0.9f);

  EXPECT_TRUE(a.Warp({10, 0, 10}));
  EXPECT_NEAR(a.transform().position().x, 10.0f, 0.05f);
  EXPECT_FALSE(a.Warp({100, 0, 100}));  // no mesh there
}

TEST_F(NavAgents, QueriesForGameCodeAndTheBot) {
  const auto near = Navigation::SamplePosition({3, 1, 3}, 2.0f);
  ASSERT_TRUE(near);
  EXPECT_NEAR(near->position.y, 0.0f, 0.2f);
  EXPECT_NEAR(near->distance, 1.0f, 0.2f);
  EXPECT_FALSE(Navigation::SamplePosition({3, 10, 3}, 2.0f));  // too far above

  const NavPath path = Navigation::CalculatePath({-5, 0, 0}, {5, 0, 0});
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_GT(path.Length(), 12.0f);  // round the end of the wall, not through it

  const NavRaycastHit wall = Navigation::Raycast({-5, 0, 0}, {5, 0, 0});
  EXPECT_TRUE(wall.hit);
  EXPECT_LT(wall.position.x, -0.9f);
  EXPECT_FALSE(Navigation::Raycast({-5, 0, 8}, {5, 0, 8}).hit);
}

TEST_F(NavAgents, TheMeshComesFromNavigationStaticCollidersAndASecondLoadReadsTheCache) {
  // The crate is not navigation-static: agents walk through where it stands.
  EXPECT_TRUE(nav->mesh()->IsOnMesh({8, 0, -8}));
  ASSERT_NE(nav->cache(), nullptr);
  EXPECT_EQ(nav->lastSource(), NavMeshSource::Built);
  EXPECT_EQ(nav->cache()->builds(), 1);

  ASSERT_TRUE(test.LoadScene("Other"));
  EXPECT_EQ(nav->mesh(), nullptr);  // nothing walkable there
  ASSERT_TRUE(test.LoadScene("S"));
  EXPECT_EQ(nav->lastSource(), NavMeshSource::Cache);
  EXPECT_EQ(nav->cache()->builds(), 1);
  EXPECT_EQ(nav->cache()->loads(), 1);
  EXPECT_TRUE(std::filesystem::exists(test.persistentDir() / "navcache"));

  // The agents of the reloaded scene walk on the cached mesh.
  NavAgent& a = Agent("A");
  EXPECT_TRUE(a.SetDestination({-5, 0, 3}));
  test.Step(120);
  EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(-5, 0, 3)), 0.3f);
}

// A scene loaded in the background has its mesh built on a worker before it becomes active: the
// frame that activates it builds nothing, and agents walk at once. A load of the same geometry
// again reads the file the worker wrote.
TEST_F(NavAgents, ABackgroundLoadBuildsTheMeshBeforeTheSceneBecomesActive) {
  nav->SetBuildsAhead(true);
  std::filesystem::remove_all(test.persistentDir() / "navcache");
  ASSERT_TRUE(test.LoadScene("Other"));
  const int aheadBefore = nav->builtAhead();
  const auto load = test->scenes().LoadSceneAsync("S");
  ASSERT_TRUE(load);
  // Frames at a player's pace while the worker builds (a few seconds at most, even unoptimised).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!load->isDone() && std::chrono::steady_clock::now() < deadline) {
    test.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_EQ(test->scenes().activeSceneName(), "S");
  ASSERT_NE(nav->mesh(), nullptr);
  EXPECT_EQ(nav->lastSource(), NavMeshSource::Built);
  EXPECT_EQ(nav->builtAhead(), aheadBefore + 1) << "built on the worker, not at activation";
  EXPECT_FALSE(nav->mesh()->IsOnMesh({0, 0, 0})) << "the wall is cut out";
  NavAgent& a = Agent("A");
  EXPECT_TRUE(a.SetDestination({5, 0, 3}));
  test.Step(60 * 8);
  EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 3)), 0.3f) << "round the wall";

  ASSERT_TRUE(test.LoadScene("Other"));
  const auto again = test->scenes().LoadSceneAsync("S");
  int frames = 0;
  for (; !again->isDone() && frames < 100; ++frames) test.Step();
  EXPECT_EQ(nav->lastSource(), NavMeshSource::Cache);
  EXPECT_EQ(nav->builtAhead(), aheadBefore + 1);
  EXPECT_LE(frames, 4) << "nothing to wait for";
}

TEST_F(NavAgents, ADisabledAgentKeepsItsDestinationAndWalksOnWhenEnabled) {
  NavAgent& a = Agent("A");
  a.SetDestination({-5, 0, 5});
  test.Step(30);
  a.set_enabled(false);
  const glm::vec3 held = a.transform().position();
  test.Step(30);
  EXPECT_EQ(a.transform().position(), held);
  a.set_enabled(true);
  test.Step(240);
  EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(-5, 0, 5)), 0.3f);
}

}  // namespace
}  // namespace sr::testing
