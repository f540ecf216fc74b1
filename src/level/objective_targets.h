#pragma once
// ObjectiveTargets: the level's list of objective targets as the level start fills it. The
// objective arrow derives from it (SR_COMPONENT(HeadUpArrow, ObjectiveTargets)) and makes itself
// the instance when it is created; with no instance the targets go nowhere.

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace sr {

class ObjectiveTargets : public Component {
 public:
  ~ObjectiveTargets() override = 0;

  static ObjectiveTargets* Instance() { return instance_.get(); }
  static void SetInstance(ObjectiveTargets* targets) { instance_ = Ref<ObjectiveTargets>(targets); }

  // Appends `target` to the list (duplicates allowed).
  virtual void TargetAdd(Ref<Transform> target) = 0;

 private:
  static inline Ref<ObjectiveTargets> instance_;
};

}  // namespace sr
