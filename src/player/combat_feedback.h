#pragma once
// What the player sees of the fight, on the player object:
//   impact marks  a bullet hole lying on the drawn face where each pellet lands on scenery, and a
//                 burst of sparks there; the marks are a fixed pool reused oldest first, so at
//                 most `maxMarks` are ever alive; a mark moves with the object it lies on and
//                 goes when that object is switched off or removed;
//   hit marker    four ticks around the centre of the screen when a pellet hits an enemy, larger
//                 and red for a head hit, for `markerSeconds` of real time;
//   damage flash  a red band on the edge of the screen facing where the damage came from
//                 (left, right, ahead, behind), fading over `flashSeconds` of real time;
//   vignette      a red frame around the screen while health is below `lowHealthFraction` of
//                 the maximum, pulsing, stronger the lower the health.
// It takes the shooter's per-hit notification and the "Damage" messages the player receives.

#include "platform/fps/player_event_hub.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace sr {
class ParticleSystem;
}
namespace sr::fps {
class Shooter;
struct RayHit;
}

namespace sr::player {

enum class HitSide { None, Left, Right, Ahead, Behind };

class CombatFeedback final : public fps::PlayerComponent {
 public:
  int maxMarks = 32;
  float markSize = 0.2f;         ///< World units across; smaller near a face's edge.
  int sparkCount = 10;           ///< Sparks a landing pellet throws.
  float markerSeconds = 0.2f;    ///< Real time.
  float flashSeconds = 0.8f;     ///< Real time.
  float lowHealthFraction = 0.3f;

  // What shows now.
  bool markerShowing() const;
  bool markerIsHeadshot() const { return headshot_; }
  HitSide flashSide() const;
  float vignetteStrength() const;
  int marksAlive() const;
  int marksPlaced() const { return placed_; }
  const std::vector<Ref<GameObject>>& marks() const { return marks_; }

  void OnHit(const fps::RayHit& hit);
  void OnDamage(const fps::DamageInfo& damage);

  void Start() override;
  void LateUpdate() override;
  void OnGUI() override;

 protected:
  void BindToHub(fps::PlayerEventHub& hub) override;

 private:
  void PlaceMark(GameObject& surface, const glm::vec3& point, const glm::vec3& normal);

  // What a mark lies on, and where that was when the mark was placed.
  struct Surface {
    Ref<GameObject> object;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::vector<Ref<GameObject>> marks_;
  std::vector<Surface> surfaces_;  ///< One per mark.
  Ref<ParticleSystem> sparks_;
  int next_ = 0;
  int placed_ = 0;
  double markerUntil_ = -1;
  bool headshot_ = false;
  double flashUntil_ = -1;
  HitSide side_ = HitSide::None;
  glm::vec3 lastPush_{0.0f};
  double lastPushAt_ = -1e9;
};

}  // namespace sr::player
