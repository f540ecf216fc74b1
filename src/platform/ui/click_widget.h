#pragma once
// For tests and the bot: clicks a widget by its object path, as a player's tap would, with a
// pointer down and up at the centre of its rectangle through the UI system's routing, so
// whatever lies on top there takes the click instead.

#include <glm/vec2.hpp>

#include <string_view>

namespace sr {
class Engine;
class GameObject;
}  // namespace sr

namespace sr::ui {

struct WidgetClick {
  bool found = false;             ///< An active object at the path, under a UI system, exists.
  glm::vec2 position{0.0f};       ///< Where the click went, screen pixels.
  GameObject* clicked = nullptr;  ///< The object whose click handlers ran, or null.
};

// `path` as Engine::Find takes it ("Canvas/Menu/PlayButton"). A missing object or UI system is
// logged as an error.
WidgetClick ClickWidget(Engine& engine, std::string_view path);

}  // namespace sr::ui
