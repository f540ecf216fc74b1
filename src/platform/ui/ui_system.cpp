/*
 * Turns touches, mouse and pad input into calls on widgets, and the widget tree into a draw list.
 * BeginFrame handles pointers and then navigation, and Paint rebuilds the list. Hit tests,
 * directional moves and drawing all start from Flatten, which lists the objects in paint order
 * with their rectangles and group state. Each pointer's Press carries its targets from down to up.
 * Handlers can destroy objects or call back in, so targets are held as Ref and looked up again
 * when needed.
 */
#include "platform/ui/ui_system.h"

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handlers.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sr::ui {
namespace {

// The nearest object from `from` up through its parents with an active component of kind H.
template <class H>
GameObject* FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      if (component->isActiveAndEnabled() && dynamic_cast<H*>(component.get())) return &t->gameObject();
    }
  }
  return nullptr;
}

// Calls every active component of `target` of kind H. A handler may destroy or disable others.
template <class H, class F>
void Dispatch(GameObject* target, F&& call) {
  if (!target) return;
  // Gathered first, because a handler that adds or removes components would disturb a loop over
  // the live list.
  std::vector<Ref<Component>> receivers;
  for (const auto& component : target->components()) {
    if (dynamic_cast<H*>(component.get())) receivers.emplace_back(component.get());
  }
  for (const Ref<Component>& receiver : receivers) {
    Component* component = receiver.get();
    // Checked at call time, so a receiver disabled by an earlier one is skipped.
    if (component && component->isActiveAndEnabled()) call(*dynamic_cast<H*>(component));
  }
}

// Sibling indices from the scene down to the object, for ordering canvases of equal sort order.
std::vector<int> HierarchyKey(Engine& engine, const GameObject& object) {
  std::vector<int> key;
  const Transform* t = &object.transform();
  // Collected from the object upwards and reversed at the end. The third child of the second root
  // in the active scene pushes 2, 1, 0 and yields {0, 1, 2}. A parent's key is a prefix of its
  // child's, so the parent sorts first.
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  const GameObject& root = t->gameObject();
  int rootIndex = 0;
  if (const Scene* scene = root.scene()) {
    const auto& roots = scene->roots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
      if (roots[i].get() == &root) rootIndex = static_cast<int>(i);
    }
  }
  key.push_back(rootIndex);
  // Objects outside the active scene sort after it, and so paint above it at equal sort order.
  key.push_back(root.scene() == &engine.activeScene() ? 0 : 1);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, input::Input* input) : engine_(engine), input_(input) {
  for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) {
    if (canvas->isActiveAndEnabled()) AddCanvas(*canvas);
  }
  ResolveInputNames();
}

UiSystem::~UiSystem() = default;

glm::ivec2 UiSystem::screenSize() const { return input_ ? input_->ScreenSize() : screenSize_; }

void UiSystem::SetScreenSize(glm::ivec2 size) {
  // A zero or negative size becomes 1 on that axis.
  screenSize_ = glm::max(size, glm::ivec2(1));
  if (input_) input_->SetScreenSize(screenSize_);
}

void UiSystem::AddCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&canvas](const Ref<Canvas>& c) { return !c || c == &canvas; });
}

void UiSystem::SetExpanded(Dropdown* dropdown) {
  Dropdown* open = expanded_.get();
  if (open == dropdown) return;
  // Replaced before Hide runs, so code called from there already finds the new list here.
  expanded_ = Ref<Dropdown>(dropdown);
  if (open) open->Hide();
}

std::optional<float> UiSystem::SampleAlpha(std::string_view sprite, glm::vec2 uv) const {
  if (!alphaSampler_) return std::nullopt;
  return alphaSampler_(sprite, uv);
}

// ---- Layout walk ----

std::vector<Canvas*> UiSystem::OrderedCanvases() const {
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* canvas = ref.get();
    // Nested canvases are reached as children in FlattenObject; starting a walk at them too would
    // list their objects twice.
    if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
      entries.push_back({canvas, HierarchyKey(engine_, canvas->gameObject())});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Lower orders come first, so they are painted first and lie beneath.
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.key < b.key;
  });
  std::vector<Canvas*> ordered;
  for (const Entry& entry : entries) ordered.push_back(entry.canvas);
  return ordered;
}

void UiSystem::Flatten(std::vector<Element>& out) const {
  out.clear();
  for (Canvas* canvas : OrderedCanvases()) {
    const Transform* parent = canvas->transform().parent();
    // A root canvas may still sit under other objects, whose group state has to carry into it.
    const GroupState above = parent ? GroupStateOf(parent->gameObject()) : GroupState{};
    FlattenObject(canvas->gameObject(), CanvasPlacement(*canvas), above, canvas->scaleFactor(), out);
  }
}

// Adds the object and then its children, so a parent is painted beneath them and later siblings
// lie on top. The group state is passed by value: what one object's groups change reaches its own
// subtree but not its siblings.
void UiSystem::FlattenObject(GameObject& object, const Placement& placement, GroupState group, float scaleFactor,
                             std::vector<Element>& out) const {
  Graphic* graphic = nullptr;
  for (const auto& component : object.components()) {
    if (auto* g = dynamic_cast<CanvasGroup*>(component.get()); g && g->enabled()) group.Apply(*g);
    // Only the first active graphic on an object is drawn and hit.
    if (auto* g = dynamic_cast<Graphic*>(component.get()); g && !graphic && g->isActiveAndEnabled()) graphic = g;
  }
  // Added even without a graphic, since navigation and the selection frame need the rectangles of
  // such objects too.
  out.push_back({&object, placement.screen(), group, graphic, scaleFactor});
  const Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    GameObject& child = transform.GetChild(i).gameObject();
    // Skipping a child drops its whole subtree from drawing, hit tests and navigation.
    if (!child.activeSelf() || child.destroyQueued()) continue;
    FlattenObject(child, ChildPlacement(placement, child), group, scaleFactor, out);
  }
}

bool UiSystem::Hits(const Element& element, glm::vec2 position) const {
  // HitTest comes last, so it runs only for graphics whose rectangle already contains the point.
  return element.graphic && element.graphic->raycastTarget && element.group.blocksRaycasts &&
         element.rect.Contains(position) && element.graphic->HitTest(element.rect, position, *this);
}

GameObject* UiSystem::Raycast(glm::vec2 position) const {
  Flatten(scratch_);
  // Paint order read backwards, so the topmost hit wins.
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
    if (Hits(*it, position)) return it->object;
  }
  return nullptr;
}

std::vector<GameObject*> UiSystem::RaycastAll(glm::vec2 position) const {
  Flatten(scratch_);
  std::vector<GameObject*> hits;
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
    if (Hits(*it, position)) hits.push_back(it->object);
  }
  return hits;
}

// ---- Pointers ----

void UiSystem::PointerDown(int pointer, glm::vec2 position) {
  // A pointer that went down again without an up lost its up somewhere: end it first.
  if (presses_.count(pointer)) PointerUp(pointer, position, true);

  Press press;
  press.pressPosition = press.last = position;

  // An open list lies above everything: a press on it picks an option, any other only closes it.
  if (Dropdown* open = expanded_.get(); open && open->isActiveAndEnabled() && open->expanded()) {
    const int option = open->OptionAt(position);
    if (option >= 0) {
      // Nothing is chosen yet: PointerUp picks the option only if the release lands on the same
      // one.
      press.dropdown = Ref<Dropdown>(open);
      press.option = option;
    } else {
      open->Hide();
      // The press is still recorded, so its later move and up are absorbed and do not reach the
      // widgets beneath the list.
      press.swallowed = true;
    }
    presses_[pointer] = press;
    return;
  }

  GameObject* hit = Raycast(position);
  // Each kind is searched for separately, so one press may click a child and drag its parent.
  press.downTarget = FindHandler<PointerDownHandler>(hit);
  press.upTarget = FindHandler<PointerUpHandler>(hit);
  press.clickTarget = FindHandler<PointerClickHandler>(hit);
  press.dragTarget = FindHandler<PointerDragHandler>(hit);
  // Stored before any handler runs, so a handler that ends this pointer finds its press. The local
  // copy stays usable below even if the map changes.
  presses_[pointer] = press;

  Selectable* pressedSelectable = nullptr;
  if (GameObject* owner = FindHandler<Selectable>(hit)) {
    for (Selectable* s : owner->GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled()) {
        pressedSelectable = s;
        break;
      }
    }
  }
  // Pressing empty space or a widget that is not interactable clears the selection.
  SetSelected(pressedSelectable && pressedSelectable->IsInteractable() ? pressedSelectable : nullptr);
  // Must follow SetSelected, which turns the highlight on. A pointer press selects without showing
  // the frame.
  highlight_ = false;

  const PointerEvent event{pointer, position, position, glm::vec2(0.0f), Ref<GameObject>(hit)};
  Dispatch<PointerDownHandler>(press.downTarget.get(), [&](PointerDownHandler& h) { h.OnPointerDown(event); });
}

void UiSystem::PointerMove(int pointer, glm::vec2 position) {
  auto it = presses_.find(pointer);
  // Movement without a press, such as a hovering mouse, is ignored.
  if (it == presses_.end()) return;
  Press& press = it->second;
  const glm::vec2 delta = position - press.last;
  // ProcessInput reports a held mouse button every frame, so a still pointer stops here.
  if (delta == glm::vec2(0.0f)) return;
  press.last = position;
  if (press.swallowed || press.dropdown) return;
  GameObject* target = press.dragTarget.get();
  if (!target) return;
  // The drag stays with the target found at the press even when the pointer leaves it; the event
  // carries whatever lies under the pointer now.
  const PointerEvent event{pointer, position, press.pressPosition, delta, Ref<GameObject>(Raycast(position))};
  Dispatch<PointerDragHandler>(target, [&](PointerDragHandler& h) { h.OnPointerDrag(event); });
}

GameObject* UiSystem::PointerUp(int pointer, glm::vec2 position, bool canceled) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return nullptr;
  // Copied and erased before any handler runs, so a handler that starts or ends presses cannot
  // invalidate it or end this one twice.
  const Press press = it->second;
  presses_.erase(it);
  if (press.swallowed) return nullptr;

  if (press.dropdown) {
    Dropdown* list = press.dropdown.get();
    // The list may have been destroyed or closed since the press, and sliding to another option
    // picks neither.
    if (!list || canceled || !list->expanded() || list->OptionAt(position) != press.option) return nullptr;
    // Hidden first, so anything reacting to the new value finds the list closed.
    list->Hide();
    list->set_value(press.option);
    return &list->gameObject();
  }

  GameObject* hit = Raycast(position);
  const PointerEvent event{pointer, position, press.pressPosition, position - press.last, Ref<GameObject>(hit)};
  Dispatch<PointerUpHandler>(press.upTarget.get(), [&](PointerUpHandler& h) { h.OnPointerUp(event); });
  // A cancelled press still gets its up call, so widgets can let go, but no click.
  if (canceled) return nullptr;

  // The up handlers may have changed what lies under the pointer.
  GameObject* click = FindHandler<PointerClickHandler>(Raycast(position));
  // Compares handler objects rather than the graphics hit, so a press on a button's icon released
  // on its label still clicks. Releasing over another handler does not.
  if (!click || click != press.clickTarget.get()) return nullptr;
  Dispatch<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
  return click;
}

// ---- Navigation ----

void UiSystem::SetSelected(Selectable* selectable) {
  // Set even when the selection stays the same, so the frame returns when the pad selects a widget
  // that a pointer had pressed.
  highlight_ = true;
  if (selected_.get() == selectable) return;
  selected_ = Ref<Selectable>(selectable);
}

void UiSystem::PushNavigationScope(GameObject& root, GameObject* first) {
  // Removing an earlier entry first moves a root pushed again to the top and keeps one entry per
  // root.
  PopNavigationScope(root);
  scopes_.push_back({Ref<GameObject>(&root), Ref<GameObject>(first)});
}

void UiSystem::PopNavigationScope(GameObject& root) {
  std::erase_if(scopes_, [&](const Scope& scope) { return !scope.root || scope.root.get() == &root; });
}

GameObject* UiSystem::navigationScope() const {
  // The newest scope with an active root wins. An inactive one stays in the list and takes effect
  // again once its root is active.
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    if (GameObject* root = it->root.get(); root && root->activeInHierarchy()) return root;
  }
  return nullptr;
}

namespace {

// The first interactable selectable at or under `object`, depth first in hierarchy order.
Selectable* FirstSelectable(GameObject& object) {
  // An inactive object rules out everything under it.
  if (!object.activeInHierarchy()) return nullptr;
  for (Selectable* s : object.GetComponents<Selectable>()) {
    if (s->IsInteractable()) return s;
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    if (Selectable* s = FirstSelectable(t.GetChild(i).gameObject())) return s;
  }
  return nullptr;
}

}  // namespace

// Selects the scope's preferred starting object, or the first interactable widget under it. If
// there is none, the whole scope is searched. Without an active scope nothing is selected.
bool UiSystem::SelectFirst() {
  GameObject* root = navigationScope();
  if (!root) return false;
  Selectable* first = nullptr;
  for (const Scope& scope : scopes_) {
    if (scope.root.get() == root && scope.first) first = FirstSelectable(*scope.first);
  }
  if (!first) first = FirstSelectable(*root);
  if (!first) return false;
  SetSelected(first);
  return true;
}

bool UiSystem::Move(MoveDirection direction) {
  Selectable* current = selected_.get();
  // With no usable selection, a push only picks a starting widget and moves no further.
  if (!current || !current->isActiveAndEnabled()) return SelectFirst();
  // The widget has first claim: a slider takes moves along its direction, and navigation gets the
  // rest.
  if (current->IsInteractable() && current->OnMove(direction)) return true;

  glm::vec2 towards(0.0f);
  switch (direction) {
    case MoveDirection::Left: towards = {-1.0f, 0.0f}; break;
    case MoveDirection::Right: towards = {1.0f, 0.0f}; break;
    case MoveDirection::Up: towards = {0.0f, 1.0f}; break;
    case MoveDirection::Down: towards = {0.0f, -1.0f}; break;
  }
  const glm::vec2 from = ScreenRectOf(current->gameObject()).center();
  const Transform* scope = navigationScope() ? &navigationScope()->transform() : nullptr;
  auto inScope = [scope](const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
      if (t == scope) return true;
    }
    // With no scope the loop above never matches, and every object is allowed.
    return scope == nullptr;
  };

  // The best candidate is the nearest ahead, measured between the widgets' edges rather than
  // their centres: a narrow toggle right under a wide slider comes before the next slider, and
  // a widget beside the line costs twice its sideways gap. Among equals the one whose centre
  // lies nearest the line wins (the tab straight above, not the one above and to the right).
  const Rect here = ScreenRectOf(current->gameObject());
  // Swapping the components gives the perpendicular axis; its sign does not matter because the
  // uses below take absolute values.
  const glm::vec2 side(towards.y, towards.x);
  // Projects a rectangle onto an axis as a (low, high) interval.
  auto span = [](const Rect& r, glm::vec2 axis) {
    const float a = glm::dot(r.min, glm::abs(axis));
    const float b = glm::dot(r.max, glm::abs(axis));
    return glm::vec2(std::min(a, b), std::max(a, b));
  };
  // Distance between two intervals, 0 when they overlap: (0, 10) and (14, 20) give 4.
  auto gap = [](glm::vec2 a, glm::vec2 b) { return std::max(0.0f, std::max(b.x - a.y, a.x - b.y)); };
  Flatten(scratch_);
  const std::vector<Element> elements = scratch_;
  Selectable* best = nullptr;
  float bestScore = 0.0f;
  for (const Element& element : elements) {
    // The walk's group state covers the groups above the object; the candidate's own flag is
    // tested below.
    if (!element.group.interactable || !inScope(*element.object)) continue;
    for (Selectable* candidate : element.object->GetComponents<Selectable>()) {
      if (candidate == current || !candidate->interactable || !candidate->isActiveAndEnabled()) continue;
      const glm::vec2 offset = element.rect.center() - from;
      // Ahead: its centre lies past this widget's edge in the direction.
      if (glm::dot(offset, towards) <= 0.5f * std::abs(glm::dot(here.size(), towards))) continue;
      const float ahead = gap(span(here, towards), span(element.rect, towards));
      const float beside = gap(span(here, side), span(element.rect, side));
      // A widget 10 ahead and centred scores 10. One with no gap ahead but 20 to the side, its
      // centre 60 off the line, scores 0 + 40 + 6 = 46 and loses.
      const float score = ahead + 2.0f * beside + 0.1f * std::abs(glm::dot(offset, side));
      // The strict comparison keeps the earlier widget in paint order on a tie.
      if (!best || score < bestScore) {
        bestScore = score;
        best = candidate;
      }
    }
  }
  if (!best) return false;
  SetSelected(best);
  return true;
}

bool UiSystem::Submit() {
  Selectable* current = selected_.get();
  // The first submit without a usable selection only selects a widget; it does not activate it.
  if (!current || !current->isActiveAndEnabled()) {
    SelectFirst();
    return false;
  }
  if (!current->IsInteractable()) return false;
  // A submit is the pad's click: the widget's own submit, and the click handlers beside it
  // (a level button's script acts on the click, not on its button's event).
  GameObject& object = current->gameObject();
  const glm::vec2 centre = ScreenRectOf(object).center();
  const PointerEvent event{kScriptPointer, centre, centre, glm::vec2(0.0f), Ref<GameObject>(&object)};
  current->OnSubmit();
  Dispatch<PointerClickHandler>(&object, [&](PointerClickHandler& h) {
    // Selectables have already acted in OnSubmit. A Toggle flips in both calls, so clicking it as
    // well would flip it back.
    if (!dynamic_cast<Selectable*>(&h)) h.OnPointerClick(event);
  });
  return true;
}

void UiSystem::ResolveInputNames() {
  // The axes and button are looked up by name here once, and NavigateSelection reads them through
  // the stored results every frame.
  if (!input_) return;
  horizontal_ = input_->FindAxis("Horizontal");
  vertical_ = input_->FindAxis("Vertical");
  submit_ = input_->FindButton("Submit");
}

void UiSystem::ProcessInput() {
  if (!input_) return;
  for (const input::Touch& touch : input_->Touches()) {
    switch (touch.phase) {
      case input::TouchPhase::Began: PointerDown(touch.fingerId, touch.position); break;
      case input::TouchPhase::Moved: PointerMove(touch.fingerId, touch.position); break;
      case input::TouchPhase::Stationary: break;
      case input::TouchPhase::Ended: PointerUp(touch.fingerId, touch.position); break;
      case input::TouchPhase::Canceled: PointerUp(touch.fingerId, touch.position, true); break;
    }
  }
  const glm::vec2 mouse = input_->MousePosition();
  if (input_->GetMouseButtonDown(0)) {
    PointerDown(kMousePointer, mouse);
  } else if (input_->GetMouseButton(0)) {
    PointerMove(kMousePointer, mouse);
  }
  // Tested apart from the down check, so a press and release within one frame still make a full
  // click.
  if (input_->GetMouseButtonUp(0)) PointerUp(kMousePointer, mouse);
}

void UiSystem::NavigateSelection() {
  if (!input_ || !sendNavigationEvents) return;
  // An axis that was not found reads as 0 and never moves the selection.
  const float horizontal = horizontal_ ? input_->GetAxisRaw(horizontal_) : 0.0f;
  const float vertical = vertical_ ? input_->GetAxisRaw(vertical_) : 0.0f;
  // One move per push of a key or stick past half-way.
  auto pushed = [](float now, float before) { return std::abs(now) >= 0.5f && std::abs(before) < 0.5f; };
  // Going from 0.3 to 0.6 moves once; from 0.6 to 0.9 does nothing until the value has dropped
  // below 0.5 again.
  if (pushed(horizontal, lastHorizontal_)) Move(horizontal > 0 ? MoveDirection::Right : MoveDirection::Left);
  if (pushed(vertical, lastVertical_)) Move(vertical > 0 ? MoveDirection::Up : MoveDirection::Down);
  lastHorizontal_ = horizontal;
  lastVertical_ = vertical;
  if (submit_ && input_->GetButtonDown(submit_)) Submit();
}

// ---- Drawing ----

void UiSystem::RebuildDrawList() {
  drawList_.clear();
  Flatten(scratch_);
  // A copy, because a raycast or another walk made during the loops would overwrite scratch_.
  const std::vector<Element> elements = scratch_;
  // Gathered in a pass of its own, since a selectable's target graphic may sit on another object
  // that is painted earlier.
  std::unordered_map<const Graphic*, glm::vec4> tints;
  for (const Element& element : elements) {
    for (const Selectable* s : element.object->GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled() && s->targetGraphic) tints[s->targetGraphic.get()] = s->StateColor();
    }
  }
  for (const Element& element : elements) {
    if (!element.graphic) continue;
    DrawContext context;
    context.rect = element.rect;
    context.alpha = element.group.alpha;
    context.scaleFactor = element.scaleFactor;
    if (auto tint = tints.find(element.graphic); tint != tints.end()) context.tint = tint->second;
    element.graphic->Draw(context, drawList_);
  }
  // Comes after all the graphics so the frame lies on top of them; only an open list is drawn
  // later still.
  if (const Selectable* chosen = selected_.get(); highlight_ && chosen && chosen->isActiveAndEnabled()) {
    for (const Element& element : elements) {
      if (element.object != &chosen->gameObject()) continue;
      // A frame just outside the widget, in the menus' accent colour.
      const float w = std::max(2.0f, 3.0f * element.scaleFactor);
      const Rect r = element.rect;
      const glm::vec4 accent{0.96f, 0.64f, 0.18f, element.group.alpha};
      auto bar = [&](glm::vec2 min, glm::vec2 max) {
        DrawCommand frame;
        frame.rect = Rect{min, max};
        frame.color = accent;
        drawList_.push_back(std::move(frame));
      };
      // The top and bottom bars include the corners and the side bars fit between them, so a faded
      // frame has no doubled, darker corners.
      bar({r.min.x - w, r.min.y - w}, {r.max.x + w, r.min.y});
      bar({r.min.x - w, r.max.y}, {r.max.x + w, r.max.y + w});
      bar({r.min.x - w, r.min.y}, {r.min.x, r.max.y});
      bar({r.max.x, r.min.y}, {r.max.x + w, r.max.y});
      break;
    }
  }
  if (const Dropdown* open = expanded_.get(); open && open->isActiveAndEnabled() && open->expanded()) {
    open->DrawOptions(drawList_);
  }
}

// ---- Engine hooks ----

void UiSystem::BeginFrame(Engine&) {
  // Cleared before input is handled, so anything handlers add to these lists lasts into this
  // frame.
  overlay_.clear();
  underlay_.clear();
  // Pointers go first, so a pad move in the same frame starts from the widget just pressed.
  ProcessInput();
  NavigateSelection();
}

void UiSystem::Paint(Engine&) { RebuildDrawList(); }

// Forgetting the presses means a later move or up finds none and is ignored, so a press begun
// before the unload cannot click afterwards.
void UiSystem::SceneUnloading(Engine&, Scene&) { presses_.clear(); }

}  // namespace sr::ui
