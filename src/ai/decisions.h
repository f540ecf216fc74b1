#pragma once
// The decisions designers name in data/ai. Each kind is its own type so data can name it;
// several always answer false (placeholders a graph can hold until a question is written).

#include "ai/state.h"

namespace sr::PluggableAI {

class ActiveStateDecision final : public Decision {
 public:
  bool Decide(NPCController&) override { return false; }
};

class IdleDecision final : public Decision {
 public:
  bool Decide(NPCController&) override { return false; }
};

class LookDecision final : public Decision {
 public:
  bool Decide(NPCController& controller) override { return Look(controller); }
  bool Look(NPCController&) { return false; }
};

class ScanDecision final : public Decision {
 public:
  bool Decide(NPCController& controller) override { return Scan(controller); }
  bool Scan(NPCController&) { return false; }
};

// Answers the controller's `alerted` flag.
class ConditionalExit final : public Decision {
 public:
  bool Decide(NPCController& controller) override;
};

// Whether the target is strictly nearer than the controller's attackDistance (3D distance).
class DistanceDecision final : public Decision {
 public:
  float distCheck = 0;  ///< Scratch: the threshold of the last evaluation, world units.
  bool Decide(NPCController& controller) override;
};

}  // namespace sr::PluggableAI
