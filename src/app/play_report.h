#pragma once
// What the player did during a run, for the runners' closing report: shots fired, hits on
// things that take damage, the yaw turned, the way walked, jumps and pauses. It follows whichever object is
// tagged "Player" in each scene, so the figures add up over scene changes.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <glm/vec3.hpp>

#include <string>

namespace sr::app {

struct PlayTally {
  int shots = 0;
  int hits = 0;
  int jumps = 0;
  double yawTurned = 0;  ///< Degrees, summed frame by frame (not wrapped), signed as the view turns.
  double walked = 0;     ///< World units moved over the ground, frame by frame (placements left out).
  int pauses = 0;        ///< Times the global pause went on.
  bool pausedAtEnd = false;
};

class PlayReport final : public EngineSystem {
 public:
  void EndFrame(Engine& engine) override;
  void SceneUnloading(Engine&, Scene&) override { player_ = {}; }

  const PlayTally& tally() const { return tally_; }
  // "Player: 12 shots fired, 3 hits, 412° of yaw turned, 14 m walked, 1 jump; paused 1 time,
  // paused at the end"
  std::string Line() const;

 private:
  void Follow(GameObject& player);

  PlayTally tally_;
  Ref<GameObject> player_;
  int shots_ = 0;  ///< The followed player's own counts when last seen.
  int hits_ = 0;
  int jumps_ = 0;
  float yaw_ = 0;  ///< Degrees.
  glm::vec3 position_{0.0f};
  bool paused_ = false;
};

}  // namespace sr::app
