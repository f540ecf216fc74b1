#pragma once
// The services a running game adds to its engine, in the order their frame hooks run: input
// first, then the UI that reads it, then physics, navigation, animation, sound and the picture.
// The headless and the windowed runner both start here, so they cannot drift apart.

#include "platform/audio/audio_backend.h"
#include "platform/render/render_backend.h"

#include <memory>

namespace sr {
class Engine;
namespace input {
class Input;
}
namespace ui {
class UiSystem;
}
}  // namespace sr

namespace sr::app {

struct SystemBackends {
  std::shared_ptr<AudioBackend> audio;    ///< Null: the silent back end.
  std::unique_ptr<RenderBackend> render;  ///< Null: the back end that draws nothing.
};

struct GameSystems {
  input::Input& input;
  ui::UiSystem& ui;
};

GameSystems InstallSystems(Engine& engine, SystemBackends backends = {});

}  // namespace sr::app
