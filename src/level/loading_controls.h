#pragma once
// Two small loaders for screens outside the levels: NextbuttonScript, a control that loads a
// named scene behind a loading screen as soon as it is pressed, and DummyLoading, a loading
// screen that pulses its glow and raises onCompleteLoading after three seconds of game time.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/designer_event.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handlers.h"

namespace sr {

class NextbuttonScript final : public Component, public ui::PointerDownHandler {
 public:
  // ---- Designer fields, in declared order ----
  std::string levelname;          ///< The scene to load.
  Ref<GameObject> loadingscreen;  ///< Shown on the press.
  Ref<GameObject> uiToDisable;    ///< Hidden on the press.
  Ref<ui::Image> loadingFill;     ///< Not written.

  void OnPointerDown(const ui::PointerEvent& event) override;
  const SceneLoad* load() const { return async.get(); }

 private:
  std::shared_ptr<SceneLoad> async;
};

class DummyLoading final : public Component {
 public:
  // Seconds of game time before onCompleteLoading.
  static constexpr float kWait = 3.0f;

  // ---- Designer fields, in declared order ----
  Ref<ui::Image> loadingGlow;      ///< Pulses: white at opacity |sin(2·t)|, t in seconds of game time.
  DesignerEvent onCompleteLoading; ///< Raised once the wait is over.

  void Start() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace sr
