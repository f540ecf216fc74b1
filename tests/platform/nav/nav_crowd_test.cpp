#include "platform/nav/nav_crowd.h"

#include "nav_test_level.h"

#include <gtest/gtest.h>

#include <functional>

namespace sr {
namespace {

using testing::BuildNavTestLevel;
using testing::kWall;

constexpr float kFrame = 1.0f / 60.0f;

float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class NavCrowdTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mesh_ = BuildNavTestLevel(); }
  static void TearDownTestSuite() { mesh_.reset(); }
  void SetUp() override {
    ASSERT_NE(mesh_, nullptr);
    crowd_ = std::make_unique<NavCrowd>(mesh_);
  }

  // Runs frames until `done` or the time runs out; calls `each` after every frame.
  int Run(float seconds, const std::function<bool()>& done = {}, const std::function<void()>& each = {}) {
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      crowd_->Update(kFrame);
      if (each) each();
      if (done && done()) return i + 1;
    }
    return frames;
  }

  static std::shared_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
};

std::shared_ptr<NavMesh> NavCrowdTest::mesh_;

TEST_F(NavCrowdTest, TwoAgentsReachTheirDestinationsRoundTheWall) {
  // They start on opposite sides of the wall and swap places, so they also meet on the way.
  const glm::vec3 westGoal{5.0f, 0.0f, 1.0f}, eastGoal{-5.0f, 0.0f, -1.0f};
  const NavAgentId west = crowd_->Add({-5.0f, 0.0f, 1.0f});
  const NavAgentId east = crowd_->Add({5.0f, 0.0f, -1.0f});
  ASSERT_TRUE(crowd_->IsOnMesh(west));
  ASSERT_TRUE(crowd_->IsOnMesh(east));
  ASSERT_TRUE(crowd_->SetDestination(west, westGoal));
  ASSERT_TRUE(crowd_->SetDestination(east, eastGoal));
  EXPECT_TRUE(crowd_->PathPending(west));

  float maxSpeed = 0.0f;
  const int frames = Run(
      30.0f,
      [&] {
        return crowd_->RemainingDistance(west) < 0.05f && crowd_->RemainingDistance(east) < 0.05f &&
               glm::length(crowd_->Velocity(west)) == 0.0f && glm::length(crowd_->Velocity(east)) == 0.0f;
      },
      [&] {
        for (NavAgentId id : {west, east}) {
          const glm::vec3 p = crowd_->Position(id);
          ASSERT_FALSE(kWall.Contains(p, 0.4f)) << "an agent went through the wall at " << p.x << ", " << p.z;
          maxSpeed = std::max(maxSpeed, glm::length(crowd_->Velocity(id)));
        }
      });
  EXPECT_LT(frames, static_cast<int>(30.0f / kFrame)) << "the agents did not arrive";
  EXPECT_LT(Flat(crowd_->Position(west), westGoal), 0.1f);
  EXPECT_LT(Flat(crowd_->Position(east), eastGoal), 0.1f);
  EXPECT_EQ(crowd_->PathState(west), NavAgentPath::Complete);
  EXPECT_LE(maxSpeed, crowd_->Params(west).speed + 1e-3f);
  EXPECT_GT(maxSpeed, crowd_->Params(west).speed * 0.9f);
  // Round the wall: 10 m straight, about 2 × √(5² + 6²) ≈ 15.6 m round it, at 3.5 m/s.
  EXPECT_GT(frames * kFrame, 15.0f / 3.5f);
}

TEST_F(NavCrowdTest, StoppedAgentHoldsStillEvenWhenWalkedInto) {
  const NavAgentId held = crowd_->Add({0.0f, 0.0f, 9.0f});
  const NavAgentId walker = crowd_->Add({-6.0f, 0.0f, 9.0f});
  crowd_->SetDestination(held, {0.0f, 0.0f, 13.0f});
  crowd_->SetStopped(held, true);
  EXPECT_TRUE(crowd_->IsStopped(held));
  // The walker's straight line runs through the stopped agent.
  crowd_->SetDestination(walker, {6.0f, 0.0f, 9.0f});
  const glm::vec3 start = crowd_->Position(held);
  float closest = 100.0f;
  Run(6.0f, {}, [&] {
    ASSERT_EQ(crowd_->Position(held), start);
    ASSERT_EQ(crowd_->Velocity(held), glm::vec3(0.0f));
    closest = std::min(closest, Flat(crowd_->Position(walker), start));
  });
  EXPECT_LT(closest, 1.5f) << "the walker never came near";
  EXPECT_LT(Flat(crowd_->Position(walker), {6.0f, 0.0f, 9.0f}), 0.2f);
  // It kept its destination and path: released, it walks on.
  EXPECT_EQ(crowd_->PathState(held), NavAgentPath::Complete);
  crowd_->SetStopped(held, false);
  Run(5.0f, [&] { return crowd_->RemainingDistance(held) < 0.05f; });
  EXPECT_LT(Flat(crowd_->Position(held), {0.0f, 0.0f, 13.0f}), 0.1f);
}

TEST_F(NavCrowdTest, AgentBrakesAndStopsWithinItsStoppingDistance) {
  NavAgentParams params;
  params.stoppingDistance = 3.0f;
  const NavAgentId id = crowd_->Add({-12.0f, 0.0f, 10.0f}, params);
  const glm::vec3 goal{0.0f, 0.0f, 10.0f};
  crowd_->SetDestination(id, goal);
  std::vector<float> speeds;
  Run(8.0f, {}, [&] { speeds.push_back(glm::length(crowd_->Velocity(id))); });

  const float remaining = crowd_->RemainingDistance(id);
  EXPECT_LE(remaining, 3.0f);
  EXPECT_GT(remaining, 2.8f);  // stopped at its distance, not at the goal
  EXPECT_NEAR(Flat(crowd_->Position(id), goal), remaining, 0.05f);
  EXPECT_EQ(crowd_->Velocity(id), glm::vec3(0.0f));
  // It braked: from full speed down, never faster than the braking curve allows at its
  // acceleration, so the last moving frame was slow.
  const auto top = std::max_element(speeds.begin(), speeds.end());
  EXPECT_NEAR(*top, params.speed, 0.01f);
  const auto lastMoving = std::find_if(speeds.rbegin(), speeds.rend(), [](float s) { return s > 0.0f; });
  ASSERT_NE(lastMoving, speeds.rend());
  EXPECT_LT(*lastMoving, 1.0f);
  // And it holds there.
  const glm::vec3 at = crowd_->Position(id);
  Run(1.0f);
  EXPECT_EQ(crowd_->Position(id), at);

  // A target that moves away is followed, again to the stopping distance.
  const glm::vec3 farther{6.0f, 0.0f, 10.0f};
  crowd_->SetDestination(id, farther);
  Run(6.0f);
  EXPECT_NEAR(Flat(crowd_->Position(id), farther), 3.0f, 0.2f);
}

TEST_F(NavCrowdTest, DestinationReadsBackAsTheNearestPointOnTheMesh) {
  const NavAgentId id = crowd_->Add({-8.0f, 0.0f, -8.0f});
  EXPECT_FALSE(crowd_->HasDestination(id));
  EXPECT_EQ(crowd_->Destination(id), crowd_->Position(id));
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::None);
  EXPECT_EQ(crowd_->RemainingDistance(id), 0.0f);

  ASSERT_TRUE(crowd_->SetDestination(id, {4.0f, 2.5f, -8.0f}));  // above the floor
  const glm::vec3 expected = *mesh_->NearestPoint({4.0f, 2.5f, -8.0f});
  EXPECT_EQ(crowd_->Destination(id), expected);
  EXPECT_NEAR(crowd_->Destination(id).y, 0.0f, 0.25f);

  // Inside the wall: the nearest walkable point beside it.
  ASSERT_TRUE(crowd_->SetDestination(id, {0.0f, 0.0f, 2.0f}));
  EXPECT_GE(std::abs(crowd_->Destination(id).x), kWall.half.x + 0.45f);

  // Nowhere near the mesh: refused, the old destination stays.
  const glm::vec3 before = crowd_->Destination(id);
  EXPECT_FALSE(crowd_->SetDestination(id, {80.0f, 0.0f, 0.0f}));
  EXPECT_EQ(crowd_->Destination(id), before);

  crowd_->ResetPath(id);
  EXPECT_FALSE(crowd_->HasDestination(id));
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::None);
}

TEST_F(NavCrowdTest, PathIsPendingUntilTheCrowdSearchesIt) {
  const NavAgentId id = crowd_->Add({-5.0f, 0.0f, 0.0f});
  crowd_->SetDestination(id, {5.0f, 0.0f, 0.0f});
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::Pending);
  EXPECT_TRUE(std::isinf(crowd_->RemainingDistance(id)));
  Run(1.0f, [&] { return !crowd_->PathPending(id); });
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::Complete);
  const float remaining = crowd_->RemainingDistance(id);
  EXPECT_GT(remaining, 14.0f);  // the way round the wall, not the 10 m through it
  EXPECT_LT(remaining, 18.5f);  // (-5, 0) to (±1, 6.5) to (5, 0): about 17.4

  // A destination on the island gives a partial path.
  crowd_->SetDestination(id, testing::kBlock.center + glm::vec3(0.0f, 1.0f, 0.0f));
  Run(2.0f, [&] { return !crowd_->PathPending(id); });
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::Partial);
}

TEST_F(NavCrowdTest, WarpPutsAMovedAgentBackOnTheMesh) {
  const NavAgentId id = crowd_->Add({-5.0f, 0.0f, 10.0f});
  crowd_->SetDestination(id, {5.0f, 0.0f, 10.0f});
  Run(1.0f);
  const NavAgentPath before = crowd_->PathState(id);
  ASSERT_EQ(before, NavAgentPath::Complete);

  // A small move up and along (a leap): back onto the floor, path and speed kept.
  const glm::vec3 p = crowd_->Position(id);
  const glm::vec3 speed = crowd_->Velocity(id);
  ASSERT_TRUE(crowd_->Warp(id, p + glm::vec3(0.3f, 0.8f, 0.0f)));
  EXPECT_NEAR(crowd_->Position(id).x, p.x + 0.3f, 1e-3f);
  EXPECT_NEAR(crowd_->Position(id).y, p.y, 0.25f);
  EXPECT_EQ(crowd_->Velocity(id), speed);
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::Complete);

  // Off the mesh: refused, nothing moves.
  const glm::vec3 here = crowd_->Position(id);
  EXPECT_FALSE(crowd_->Warp(id, {60.0f, 0.0f, 0.0f}));
  EXPECT_EQ(crowd_->Position(id), here);

  // Into the wall: the nearest point beside it. To the far side: a new path from there.
  ASSERT_TRUE(crowd_->Warp(id, {0.1f, 0.0f, -3.0f}));
  EXPECT_FALSE(kWall.Contains(crowd_->Position(id), 0.45f));
  ASSERT_TRUE(crowd_->Warp(id, {-10.0f, 0.0f, -10.0f}));
  EXPECT_EQ(crowd_->Velocity(id), glm::vec3(0.0f));
  EXPECT_LT(Flat(crowd_->Position(id), {-10.0f, 0.0f, -10.0f}), 1e-3f);
  Run(15.0f, [&] { return crowd_->RemainingDistance(id) < 0.05f; });
  EXPECT_LT(Flat(crowd_->Position(id), {5.0f, 0.0f, 10.0f}), 0.1f);
}

TEST_F(NavCrowdTest, AgentAddedOffTheMeshWaitsForAWarp) {
  const NavAgentId id = crowd_->Add({70.0f, 0.0f, 0.0f});
  EXPECT_FALSE(crowd_->IsOnMesh(id));
  EXPECT_TRUE(crowd_->SetDestination(id, {5.0f, 0.0f, 5.0f}));
  EXPECT_EQ(crowd_->PathState(id), NavAgentPath::Invalid);
  Run(0.5f);
  EXPECT_EQ(crowd_->Position(id), glm::vec3(70.0f, 0.0f, 0.0f));
  ASSERT_TRUE(crowd_->Warp(id, {5.0f, 0.0f, -5.0f}));
  EXPECT_TRUE(crowd_->IsOnMesh(id));
  Run(8.0f, [&] { return crowd_->RemainingDistance(id) < 0.05f; });
  EXPECT_LT(Flat(crowd_->Position(id), {5.0f, 0.0f, 5.0f}), 0.1f);
}

TEST_F(NavCrowdTest, DisabledAgentStaysAndWalksOnWhenEnabled) {
  const NavAgentId id = crowd_->Add({-10.0f, 0.0f, -10.0f});
  crowd_->SetDestination(id, {10.0f, 0.0f, -10.0f});
  Run(1.0f);
  crowd_->SetEnabled(id, false);
  EXPECT_FALSE(crowd_->IsEnabled(id));
  const glm::vec3 at = crowd_->Position(id);
  Run(2.0f);
  EXPECT_EQ(crowd_->Position(id), at);
  EXPECT_EQ(crowd_->Velocity(id), glm::vec3(0.0f));
  EXPECT_TRUE(crowd_->HasDestination(id));

  crowd_->SetEnabled(id, true);
  EXPECT_LT(Flat(crowd_->Position(id), at), 1e-3f);
  Run(10.0f, [&] { return crowd_->RemainingDistance(id) < 0.05f; });
  EXPECT_LT(Flat(crowd_->Position(id), {10.0f, 0.0f, -10.0f}), 0.1f);
}

TEST_F(NavCrowdTest, FacingTurnsTowardTheMotionAtTheAngularSpeed) {
  NavAgentParams params;
  params.angularSpeed = 90.0f;
  params.acceleration = 100.0f;  // at full speed at once, so the turn is all that lags
  const NavAgentId id = crowd_->Add({-10.0f, 0.0f, 10.0f}, params);
  EXPECT_EQ(crowd_->Facing(id), glm::vec3(0.0f, 0.0f, 1.0f));
  crowd_->SetDestination(id, {-2.0f, 0.0f, 10.0f});  // due +x: a quarter turn from +z
  Run(0.5f);
  // Half a second at 90°/s: 45° round, not yet there.
  const glm::vec3 f = crowd_->Facing(id);
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 3.0f);
  Run(1.0f);
  EXPECT_NEAR(crowd_->Facing(id).x, 1.0f, 1e-3f);

  crowd_->SetFacing(id, {0.0f, 5.0f, -2.0f});
  EXPECT_EQ(crowd_->Facing(id), glm::vec3(0.0f, 0.0f, -1.0f));
  crowd_->SetFacing(id, {0.0f, 1.0f, 0.0f});  // straight up: ignored
  EXPECT_EQ(crowd_->Facing(id), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST_F(NavCrowdTest, ChasesATargetMovedEveryFrame) {
  NavAgentParams params;
  params.speed = 4.0f;
  params.stoppingDistance = 1.5f;
  const NavAgentId id = crowd_->Add({-10.0f, 0.0f, -10.0f}, params);
  // The target circles the wall at 2 m/s.
  float angle = 0.0f;
  int pendingFrames = 0;
  auto target = [&] { return glm::vec3(9.0f * std::cos(angle), 0.0f, 9.0f * std::sin(angle)); };
  Run(20.0f, {}, [&] {
    angle += 2.0f / 9.0f * kFrame;
    crowd_->SetDestination(id, target());
    if (crowd_->PathPending(id)) ++pendingFrames;
  });
  EXPECT_LT(Flat(crowd_->Position(id), target()), 2.5f);
  EXPECT_LT(pendingFrames, 60) << "the path was searched again and again instead of bent";
}

TEST_F(NavCrowdTest, IdsOfRemovedAgentsAreNoLongerValid) {
  const NavAgentId a = crowd_->Add({-5.0f, 0.0f, 5.0f});
  const NavAgentId b = crowd_->Add({-5.0f, 0.0f, 8.0f});
  EXPECT_EQ(crowd_->Count(), 2);
  crowd_->Remove(a);
  EXPECT_FALSE(crowd_->Contains(a));
  EXPECT_TRUE(crowd_->Contains(b));
  const NavAgentId c = crowd_->Add({5.0f, 0.0f, 5.0f});  // reuses a's slot with a new generation
  EXPECT_EQ(c.index, a.index);
  EXPECT_NE(c, a);
  EXPECT_FALSE(crowd_->Contains(a));
  EXPECT_TRUE(crowd_->Contains(c));
  EXPECT_EQ(crowd_->Count(), 2);
  EXPECT_FALSE(NavAgentId{});
}

TEST_F(NavCrowdTest, FullCrowdLeavesExtraAgentsOffTheMesh) {
  NavCrowd small(mesh_, {.maxAgents = 2});
  const NavAgentId a = small.Add({-5.0f, 0.0f, 5.0f});
  const NavAgentId b = small.Add({-5.0f, 0.0f, 8.0f});
  const NavAgentId c = small.Add({-5.0f, 0.0f, 11.0f});
  EXPECT_TRUE(small.IsOnMesh(a));
  EXPECT_TRUE(small.IsOnMesh(b));
  EXPECT_FALSE(small.IsOnMesh(c));
  small.SetEnabled(a, false);  // makes room
  small.SetEnabled(c, false);
  small.SetEnabled(c, true);
  EXPECT_TRUE(small.IsOnMesh(c));
}

}  // namespace
}  // namespace sr
