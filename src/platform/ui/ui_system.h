#pragma once
// The UI's service: the screen the canvases fill, pointer routing, the selected widget of
// game-pad navigation, and the draw lists the renderer takes (the canvases' and the overlay's).
// The application (or a test) adds it: `engine.AddSystem<UiSystem>(engine, &input)`.
//
// Each frame, at the start (BeginFrame):
//   1. the overlay's draw list is cleared, ready for this frame's OnGUI paints;
//   2. when an input is attached, its touches and left mouse button become pointer down, move
//      and up events, and its "Horizontal"/"Vertical" axes and "Submit" button navigate.
//      The input's own frame must have begun before: add the system that begins it first.
// After the overlay paint (Paint), the canvases' draw list is rebuilt.
//
// Pointer routing: the topmost raycast target under the pointer receives it. On top means
// drawn later: root canvases of higher sort order, then later siblings and deeper children.
// An open drop-down list lies above everything. A click is a down and an up over the same
// handling object; the up always goes to whoever took the down.

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace sr::ui {

class Canvas;
class Dropdown;
class Graphic;

class UiSystem final : public EngineSystem {
 public:
  static constexpr int kMousePointer = -1;    ///< The left mouse button's pointer id.
  static constexpr int kScriptPointer = -100; ///< Clicks sent by code (ClickWidget).

  // `input` may be null: pointers then come only from calls to PointerDown/Move/Up.
  explicit UiSystem(Engine& engine, input::Input* input = nullptr);
  ~UiSystem() override;

  // ---- Screen ----
  // The attached input's screen size, or the one set here (1280 × 720 at first). Setting it
  // sets the input's too, so pointer positions and layout agree.
  glm::ivec2 screenSize() const;
  void SetScreenSize(glm::ivec2 size);

  // ---- Pointers ----
  // Routes one pointer's events as described above; `pointer` is a touch's finger id,
  // kMousePointer or any id of the caller's. PointerUp returns the object whose click handlers
  // ran, or null when the up made no click.
  void PointerDown(int pointer, glm::vec2 position);
  void PointerMove(int pointer, glm::vec2 position);
  GameObject* PointerUp(int pointer, glm::vec2 position, bool canceled = false);
  bool IsPointerDown(int pointer) const { return presses_.count(pointer) != 0; }

  // The topmost raycast target under `position` (an object with a hit graphic), or null.
  GameObject* Raycast(glm::vec2 position) const;
  // Every raycast target under `position`, topmost first.
  std::vector<GameObject*> RaycastAll(glm::vec2 position) const;

  // Where a sprite's pixels are opaque, for images with an alpha hit threshold: the alpha
  // (0..1) of `sprite` at `uv` (0..1 from the bottom-left), or none when it is not known (the
  // pointer then hits). Supplied by whoever loads textures.
  using AlphaSampler = std::function<std::optional<float>(std::string_view sprite, glm::vec2 uv)>;
  void SetAlphaSampler(AlphaSampler sampler) { alphaSampler_ = std::move(sampler); }
  std::optional<float> SampleAlpha(std::string_view sprite, glm::vec2 uv) const;

  // ---- Navigation ----
  Selectable* selected() const { return selected_.get(); }
  void SetSelected(Selectable* selectable);
  // Moves the selection to the nearest interactable selectable in `direction` (the selected
  // widget may use the move itself, as a slider does). With nothing selected nothing moves:
  // menus choose the first selected widget, so that steering keys in play select nothing.
  // False when nothing changed.
  bool Move(MoveDirection direction);
  // Submits the selected widget (clicks a button, flips a toggle); false when none is
  // selected or it is not interactable.
  bool Submit();
  bool sendNavigationEvents = true;  ///< Off: the input's axes and Submit do not navigate.
  // Whether the selection came from navigation (a move, or a menu choosing its first widget)
  // rather than a pointer press: only then is it framed on screen, so a pad player sees where
  // they are while a mouse click leaves no frame behind.
  bool selectionHighlighted() const { return highlight_ && selected_; }

  // A menu open on top of the others keeps moves inside itself: while scopes are pushed, moves
  // only reach selectables under the last one still active (a pause menu does not let the
  // selection wander to the HUD under it). Popping a scope that is not the last removes it too.
  // `first` is the widget a pad starts on, or a branch whose first interactable selectable (in
  // hierarchy order) is taken; none: the scope's own first one. With nothing selected, a move
  // or a submit selects that first widget (and does nothing else), so that a menu whose
  // selection was lost to a click or a hidden widget is still reachable by pad.
  void PushNavigationScope(GameObject& root, GameObject* first = nullptr);
  void PopNavigationScope(GameObject& root);
  GameObject* navigationScope() const;
  // Selects the first widget of the current scope; false when there is no scope or it holds no
  // interactable selectable.
  bool SelectFirst();
  // Looks the navigation axes and button up again (after the input's map was replaced).
  void ResolveInputNames();

  // ---- Drawing ----
  // The canvases, back to front, as of the last Paint.
  const DrawList& drawList() const { return drawList_; }
  // This frame's overlay (OnGUI) paint, drawn on top of the canvases; cleared at frame start.
  DrawList& overlay() { return overlay_; }
  const DrawList& overlay() const { return overlay_; }
  // This frame's screen effects painted under the canvases (a damage flash that must leave the
  // HUD readable); cleared at frame start.
  DrawList& underlay() { return underlay_; }
  const DrawList& underlay() const { return underlay_; }
  void RebuildDrawList();

  // ---- Engine hooks ----
  void BeginFrame(Engine& engine) override;
  void Paint(Engine& engine) override;
  void SceneUnloading(Engine& engine, Scene& scene) override;

  // For the UI components.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void SetExpanded(Dropdown* dropdown);
  Dropdown* expanded() const { return expanded_.get(); }

 private:
  // One object of a canvas in draw order, with what the layout and the groups give it.
  struct Element {
    GameObject* object;
    Rect rect;
    GroupState group;
    Graphic* graphic;  ///< The object's enabled graphic, or null.
    float scaleFactor;
  };
  struct Press {
    Ref<GameObject> downTarget;
    Ref<GameObject> upTarget;
    Ref<GameObject> clickTarget;
    Ref<GameObject> dragTarget;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 last{0.0f};
    Ref<Dropdown> dropdown;   ///< Pressed on an option of an open drop-down list.
    int option = -1;
    bool swallowed = false;   ///< Closed an open list; no widget hears this press.
  };

  std::vector<Canvas*> OrderedCanvases() const;
  void Flatten(std::vector<Element>& out) const;
  void FlattenObject(GameObject& object, const Placement& placement, GroupState group, float scaleFactor,
                     std::vector<Element>& out) const;
  bool Hits(const Element& element, glm::vec2 position) const;
  void ProcessInput();
  void NavigateSelection();  ///< Game-pad moves and submit on the selected widget.

  Engine& engine_;
  input::Input* input_;
  glm::ivec2 screenSize_ = kDefaultScreenSize;
  std::vector<Ref<Canvas>> canvases_;
  std::map<int, Press> presses_;
  Ref<Selectable> selected_;
  bool highlight_ = false;
  struct Scope {
    Ref<GameObject> root;
    Ref<GameObject> first;
  };
  std::vector<Scope> scopes_;
  Ref<Dropdown> expanded_;
  AlphaSampler alphaSampler_;
  DrawList drawList_;
  DrawList overlay_;
  DrawList underlay_;
  input::AxisId horizontal_;
  input::AxisId vertical_;
  input::ButtonId submit_;
  float lastHorizontal_ = 0.0f;
  float lastVertical_ = 0.0f;
  mutable std::vector<Element> scratch_;
};

}  // namespace sr::ui
