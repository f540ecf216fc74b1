#pragma once
// TouchLook: the on-screen look input, as the level clear stops it. The touch look component
// derives from it and makes itself the instance when it starts; with none there is nothing to
// stop.

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace sr {

class TouchLook : public Component {
 public:
  ~TouchLook() override = 0;

  static TouchLook* Instance() { return instance_.get(); }
  static void SetInstance(TouchLook* look) { instance_ = Ref<TouchLook>(look); }

  // The current look deltas become 0 and stay there until a new touch.
  virtual void StopLook() = 0;

 private:
  static inline Ref<TouchLook> instance_;
};

}  // namespace sr
