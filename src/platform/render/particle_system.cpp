/*
 * Runs one particle emitter: each frame Update passes the scaled frame time to Simulate, which
 * ages and moves the live particles, then turns the emission rate into a whole number of new ones.
 * Timed emission and manual bursts both go through Emit, which applies the cap, and then EmitOne,
 * which draws a single particle. Play, Pause and Stop only set flags that Simulate reads. Enabled
 * systems are kept in a shared live list, from which All picks those of one engine.
 */
#include "platform/render/particle_system.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/render/live_list.h"

#include <algorithm>
#include <cmath>

namespace sr {

SR_ENUM(ParticleShape, {"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2});

// The bounds let a duration or lifetime of 0 through; Simulate and EmitOne raise such values to
// 1e-3 before using them.
SR_COMPONENT(ParticleSystem, Component) {
  type.Field("duration", &ParticleSystem::duration).AtLeast(0)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime).AtLeast(0)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("endSizeScale", &ParticleSystem::endSizeScale)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("emissionRate", &ParticleSystem::emissionRate).AtLeast(0)  // particles per second
      .Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 100000)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("material", &ParticleSystem::material)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Operation("Play", &ParticleSystem::Play)
      .Operation("Emit", &ParticleSystem::Emit)
      .Operation("Clear", &ParticleSystem::Clear)
      .Operation("Pause", &ParticleSystem::Pause);
}

ParticleSystem::ParticleSystem() = default;
// Removing here as well as in OnDisable keeps a destroyed system's pointer out of the list that
// All walks.
ParticleSystem::~ParticleSystem() { LiveList<ParticleSystem>::Remove(this); }

void ParticleSystem::Awake() {
  // The generator is seeded only here, so changing randomSeed later has no effect, and a replay
  // after Stop continues the same sequence.
  random_.Seed(randomSeed != 0 ? randomSeed : Random::Global().NextBits());
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { LiveList<ParticleSystem>::Add(this); }
void ParticleSystem::OnDisable() { LiveList<ParticleSystem>::Remove(this); }
void ParticleSystem::Update() { Simulate(time().deltaTime); }

void ParticleSystem::Play() {
  // A system that is still playing keeps its cycle time and debt, so calling Play on a paused one
  // resumes mid-cycle.
  if (!playing_) {
    cycleTime_ = 0.0f;
    emissionDebt_ = 0.0f;
  }
  playing_ = true;
  paused_ = false;
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

int ParticleSystem::limit() const { return std::clamp(maxParticles, 0, kParticleLimit); }

void ParticleSystem::Emit(int count) {
  // Lowering maxParticles below the live count makes this negative; the loop then adds nothing and
  // the surplus dies of age.
  count = std::min(std::max(count, 0), limit() - particleCount());
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  glm::vec3 direction(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case ParticleShape::Sphere:
      direction = random_.OnUnitSphere();
      break;
    case ParticleShape::Hemisphere:
      direction = random_.OnUnitSphere();
      direction.z = std::abs(direction.z);
      break;
    case ParticleShape::Cone: {
      // Uniform over the spherical cap of the cone's half angle about +z.
      const float half = std::clamp(shapeAngle, 0.0f, 90.0f) * math::kDegToRad;
      // With a 25 degree half angle the cosine runs from 1 down to about 0.906; a draw of 0.5
      // gives 0.953, about 17.6 degrees off the axis.
      const float cosTheta = 1.0f - random_.Value() * (1.0f - std::cos(half));
      const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
      const float phi = random_.ValueBelowOne() * glm::two_pi<float>();
      direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
      break;
    }
  }
  const glm::quat rotation = transform().rotation();
  const glm::vec3 worldDirection = rotation * direction;
  // The order of the draws is part of what a seed reproduces: direction, offset, speed, lifetime,
  // size. Reordering them changes every seeded effect.
  Particle particle;
  particle.position = transform().position() + worldDirection * (shapeRadius * random_.Value());
  particle.velocity = worldDirection * random_.Range(startSpeed.x, startSpeed.y);
  // The floor keeps normalizedAge() from dividing by zero.
  particle.lifetime = std::max(random_.Range(startLifetime.x, startLifetime.y), 1e-3f);
  particle.startSize = std::max(random_.Range(startSize.x, startSize.y), 0.0f);
  particle.startColor = startColor;
  particles_.push_back(particle);
}

void ParticleSystem::Simulate(float seconds) {
  if (paused_ || seconds <= 0.0f) return;
  // Age and move what lives; the dead go (order kept, so draws stay stable).
  const glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  // Survivors are packed toward the front in place; kept never passes the particle being read, so
  // nothing unread is overwritten.
  std::size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += seconds;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  // A stopped system gets this far, so its remaining particles still age. New ones are added
  // below, after the dead have made room under the cap, and do not move until the next step.
  if (!playing_) return;
  const float cycle = std::max(duration, 1e-3f);
  float emitFor = seconds;
  // A single cycle emits only for the time it has left: at 4.75 of 5 seconds, a 0.5 second step
  // emits for 0.25.
  if (!looping) emitFor = std::clamp(cycle - cycleTime_, 0.0f, seconds);
  emissionDebt_ += std::max(emissionRate, 0.0f) * emitFor;
  // At 10 a second, a 0.25 second step owes 2.5: two are emitted and 0.5 carries over. The whole
  // part is paid off even if the cap refuses it, so no backlog bursts out later.
  const float whole = std::floor(emissionDebt_);
  emissionDebt_ -= whole;
  Emit(static_cast<int>(std::min(whole, static_cast<float>(kParticleLimit))));

  cycleTime_ += seconds;
  // Frame times summed in floats fall a hair short of whole seconds; a cycle that is within a
  // tenth of a millisecond of its end has ended.
  if (looping) {
    // Time past the end carries into the next cycle: for a 5 second cycle, 5.01 becomes 0.01,
    // while 4.99995 becomes 0.
    if (cycleTime_ + 1e-4f >= cycle) cycleTime_ = std::max(std::fmod(cycleTime_ + 1e-4f, cycle) - 1e-4f, 0.0f);
  } else if (cycleTime_ + 1e-4f >= cycle) {
    cycleTime_ = cycle;
    // Particles from a manual Emit count too, so they also keep a finished system playing until
    // they die.
    if (particles_.empty()) playing_ = false;
  }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& particle) const {
  if (!endColor) return particle.startColor;
  return glm::mix(particle.startColor, *endColor, math::Clamp01(particle.normalizedAge()));
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  // Halfway through life, a start size of 2 with endSizeScale 0.5 gives 2 × 0.75 = 1.5.
  return particle.startSize * math::LerpUnclamped(1.0f, endSizeScale, math::Clamp01(particle.normalizedAge()));
}

std::vector<ParticleSystem*> ParticleSystem::All(const Engine& engine) {
  std::vector<ParticleSystem*> systems;
  for (ParticleSystem* system : LiveList<ParticleSystem>::All()) {
    // The live list is not split by engine, so systems are matched by the address of theirs.
    if (&system->engine() == &engine) systems.push_back(system);
  }
  return systems;
}

}  // namespace sr
