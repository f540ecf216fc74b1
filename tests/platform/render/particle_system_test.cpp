/*
 * Checks the life of particles: bursts, steady emission, pausing and stopping, and repeatable
 * motion. Each test configures a system on an object at height 2, advances the engine in frames of
 * 1/60 s and looks at the count or positions of what is alive.
 */
#include "platform/render/particle_system.h"

#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace sr::testing {
namespace {

class Particles : public ::testing::Test {
 protected:
  ParticleSystem* Add(const std::function<void(ParticleSystem&)>& init) {
    GameObject& object = test->CreateObject("Effect");
    object.transform().set_position({0, 2, 0});
    // The settings go in through the callback so that playOnAwake is known before the component
    // awakes. The seed and lifetime are set before init, which may therefore replace them.
    return object.AddComponent<ParticleSystem>([&](ParticleSystem& ps) {
      ps.randomSeed = 11;
      ps.startLifetime = {1, 1};
      init(ps);
    });
  }
  TestEngine test;
};

TEST_F(Particles, ABurstLivesItsLifetimeUnderGravity) {
  ParticleSystem* ps = Add([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.gravityModifier = 1;
    p.startSpeed = {0, 0};
    p.maxParticles = 30;
  });
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 20);
  EXPECT_FALSE(ps->isPlaying()) << "a burst does not start emission";
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 30) << "capped by maxParticles";
  test.Step(30);  // half a second
  EXPECT_EQ(ps->particleCount(), 30);
  for (const Particle& p : ps->particles()) EXPECT_LT(p.position.y, 2.0f - 1.0f) << "fallen about g t²/2";
  // 61 frames in all, one past the lifetime of 1 s.
  test.Step(31);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, EmissionFollowsItsRateAndCycle) {
  ParticleSystem* ps = Add([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 2;
    p.emissionRate = 30;
    p.startLifetime = {0.5f, 0.5f};
  });
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  test.Step(60);
  // After 1 s at 30 per second, 30 have been born, but those older than 0.5 s are gone.
  EXPECT_NEAR(ps->particleCount(), 15, 1) << "half a second's worth alive";
  test.Step(60);  // the cycle ends at 2 s
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "until its last particle dies";
  // 40 frames are 0.67 s, longer than the last particle's 0.5 s.
  test.Step(40);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());

  ps->Play();
  ps->Pause();
  test.Step(30);
  EXPECT_EQ(ps->particleCount(), 0) << "paused systems neither emit nor age";
  ps->Play();
  test.Step(30);
  EXPECT_GT(ps->particleCount(), 0);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GameTimeDrivesThemAndTheSeedRepeatsThem) {
  // Every run builds a new system with the same seed and destroys it afterwards, so runs differ
  // only in time scale. Ten frames are well within the lifetime of 1 s.
  auto run = [&](float timeScale) {
    ParticleSystem* ps = Add([](ParticleSystem& p) { p.playOnAwake = false; });
    test->time().timeScale = timeScale;
    ps->Emit(5);
    test.Step(10);
    std::vector<glm::vec3> positions;
    for (const Particle& p : ps->particles()) positions.push_back(p.position);
    test->Destroy(&ps->gameObject());
    test.Step();
    return positions;
  };
  const auto first = run(1);
  EXPECT_EQ(run(1), first);
  const auto frozen = run(0);
  for (const glm::vec3& p : frozen) EXPECT_EQ(p, glm::vec3(0, 2, 0)) << "no game time passed";
}

}  // namespace
}  // namespace sr::testing
