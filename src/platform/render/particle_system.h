#pragma once
// Short-lived sprites: blood bursts, impact dust, smoke. Particles live in world space: they
// leave from the object's position and do not follow it afterwards. Time is game time: the
// system is simulated once a frame (in Update) by the frame's scaled time, so slow motion
// slows it and a paused game holds it.
//
// A playing system emits `emissionRate` particles a second over cycles of `duration` seconds,
// over and over when `looping`, else for one cycle; Emit(n) adds a burst at any time, playing or
// not. Each particle draws its lifetime, speed and size between the two values of its field
// and a direction from the emission shape. Draws come from the system's own generator, seeded
// from `randomSeed`, or from the engine's random source when that is 0, so a seeded engine
// plays the same particles every run.

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/render/material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sr {

enum class ParticleShape { Sphere, Hemisphere, Cone };

struct Particle {
  glm::vec3 position{0.0f};  ///< World units.
  glm::vec3 velocity{0.0f};  ///< World units a second.
  float age = 0.0f;          ///< Seconds of game time since emission.
  float lifetime = 1.0f;     ///< Seconds. [Limit: > 0]
  float startSize = 1.0f;    ///< World units across.
  glm::vec4 startColor{1.0f};

  float normalizedAge() const { return age / lifetime; }
};

class ParticleSystem final : public Component {
 public:
  static constexpr int kParticleLimit = 100000;  ///< Upper bound on maxParticles from data.
  static constexpr float kGravity = 9.81f;       ///< World units a second², scaled by gravityModifier.

  ParticleSystem();
  ~ParticleSystem() override;

  // ---- Designer fields ----
  float duration = 5.0f;            ///< Seconds of game time a cycle lasts. [Limit: > 0]
  bool looping = true;
  bool playOnAwake = true;
  glm::vec2 startLifetime{5.0f};    ///< Seconds; drawn between x and y. [Limit: > 0]
  glm::vec2 startSpeed{5.0f};       ///< World units a second; drawn between x and y.
  glm::vec2 startSize{1.0f};        ///< World units; drawn between x and y. [Limit: >= 0]
  glm::vec4 startColor{1.0f};       ///< RGBA.
  std::optional<glm::vec4> endColor;  ///< Colour reached at the end of life; none: startColor throughout.
  float endSizeScale = 1.0f;        ///< Size at the end of life as a multiple of the start size.
  float gravityModifier = 0.0f;     ///< Multiples of kGravity pulling down (-y).
  float emissionRate = 10.0f;       ///< Particles a second of game time while playing. [Limit: >= 0]
  int maxParticles = 1000;          ///< Live particles at most; more are not emitted. [Limit: 0..kParticleLimit]
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.0f;         ///< Particles start up to this far from the centre, world units.
  float shapeAngle = 25.0f;         ///< Cone: half angle about the forward axis, degrees. [Limit: 0..90]
  std::shared_ptr<const Material> material;  ///< Null draws DefaultMaterial().
  std::uint32_t randomSeed = 0;     ///< 0: seeded from the engine's random source when it wakes.

  void Play();                      ///< Starts (or resumes) emitting; a stopped system starts a new cycle.
  void Pause();                     ///< Holds emission and the live particles where they are.
  void Stop(bool clear = false);    ///< Stops emitting; live particles run out unless `clear`.
  void Clear();                     ///< Removes every live particle.
  void Emit(int count);             ///< Adds `count` particles now (capped by maxParticles).
  void Simulate(float seconds);     ///< Advances by seconds of game time (Update does this).

  // Playing from Play() until stopped, or until a non-looping cycle has ended and its last
  // particle has died.
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && (looping || cycleTime_ < duration); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float cycleTime() const { return cycleTime_; }  ///< Seconds into the current cycle.
  const std::vector<Particle>& particles() const { return particles_; }

  // A particle's colour and size at its age now.
  glm::vec4 ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;

  static std::vector<ParticleSystem*> All(const Engine& engine);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EmitOne();
  int limit() const;

  Random random_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  float cycleTime_ = 0.0f;
  float emissionDebt_ = 0.0f;  ///< Fractional particles owed by the emission rate.
};

}  // namespace sr
