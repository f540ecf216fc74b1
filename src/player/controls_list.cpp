/*
 * Builds a row for each bindable action and runs the wait that gives an action a new key.
 * BeginRebind opens the wait, Update polls for a press on later frames and passes it to Bind, and
 * EndCapture closes the wait for Bind, CancelRebind and ResetToDefaults. Waits and open lists are
 * counted in one record shared by the whole file, through which other components learn that a key
 * press is already taken. Changes are applied at once but only mark the list dirty; OnDisable does
 * the saving.
 */
#include "player/controls_list.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "player/key_bindings.h"
#include "player/player_settings.h"
#include "player/settings_menu.h"

#include <fmt/format.h>

namespace sr::player {

using input::Key;

namespace {

// Holds the counts of one engine at a time. When a list of another engine is enabled, starts a
// wait or claims keys, the record starts over, and queries for the former engine answer false.
struct CaptureState {
  const Engine* engine = nullptr;
  int waiting = 0;        ///< Lists of that engine waiting for a key.
  int open = 0;           ///< Lists of that engine shown.
  int endedFrame = -1;    ///< The frame a wait last ended in.
};
CaptureState capture;

const glm::vec4 kKeyColor{0.17f, 0.19f, 0.24f, 1.0f};
const glm::vec4 kWaitingColor{0.96f, 0.64f, 0.18f, 1.0f};

ui::RectLayout& Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                      glm::vec2 size) {
  return *object.AddComponent<ui::RectLayout>([&](ui::RectLayout& r) {
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
  });
}

ui::Text& Label(GameObject& object, int fontSize, ui::TextAnchor alignment, glm::vec4 color) {
  return *object.AddComponent<ui::Text>([&](ui::Text& t) {
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = color;
    // A key's label covers its whole button, so it must not take the pointer hits meant for the
    // button.
    t.raycastTarget = false;
  });
}

const input::InputMap* DesignedMap(Engine& engine) {
  auto* inputs = engine.GetSystem<input::InputSystem>();
  return inputs ? &inputs->designedMap() : nullptr;
}

}  // namespace

bool ControlsList::Capturing(const Engine& engine) {
  if (capture.engine != &engine) return false;
  return capture.waiting > 0 || capture.endedFrame == engine.time().frameCount;
}

bool ControlsList::Holding(const Engine& engine) {
  return Capturing(engine) || (capture.engine == &engine && capture.open > 0);
}

void ControlsList::ClaimKeysThisFrame(const Engine& engine) {
  if (capture.engine != &engine) capture = {&engine, 0, 0, -1};
  // Leaves the same mark as a finished wait without touching the counts, so it works with no list
  // open.
  capture.endedFrame = engine.time().frameCount;
}

void ControlsList::Start() {
  SettingsMenu::EnsureLoaded(engine());
  BuildRows();
  ShowKeys();
}

void ControlsList::OnEnable() {
  if (capture.engine != &engine()) capture = {&engine(), 0, 0, -1};
  ++capture.open;
  // Until Start has built the rows there is nothing to fill, and Start fills them itself.
  if (!rows_.empty()) ShowKeys();
}

void ControlsList::OnDisable() {
  // The floor of zero covers a record that was started over while this list stayed open: its own
  // enable is then no longer counted.
  if (capture.engine == &engine()) capture.open = std::max(capture.open - 1, 0);
  // A wait must not outlive the list, or Capturing would stay true with nothing left to receive
  // the key.
  CancelRebind();
  if (dirty_) SettingsMenu::SaveNow(engine());
  dirty_ = false;
}

void ControlsList::BuildRows() {
  if (!rows || !rows_.empty()) return;
  const auto actions = BindableActions();
  // At least one, as the position below divides by it.
  const int perColumn = std::max(rowsPerColumn, 1);
  for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
    // Columns fill downward, then to the right; y is negative because rows hang from the top left
    // corner. At the default sizes index 9 lands in column 1, row 1, at (470, -34).
    const glm::vec2 at(static_cast<float>(i / perColumn) * columnWidth, -static_cast<float>(i % perColumn) * rowHeight);
    GameObject& row = engine().CreateObject(std::string(actions[i].id), &rows->transform());
    Place(row, {0, 1}, {0, 1}, {0, 1}, at, {columnWidth - 16.0f, rowHeight - 4.0f});

    GameObject& name = engine().CreateObject("Name", &row.transform());
    Place(name, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {180, 0});
    Label(name, 18, ui::TextAnchor::MiddleLeft, {0.9f, 0.92f, 0.95f, 1}).text = std::string(actions[i].label);

    GameObject& key = engine().CreateObject("Key", &row.transform());
    Place(key, {0, 0}, {0, 1}, {0, 0.5f}, {184, 0}, {150, 0});
    key.AddComponent<ui::Image>([](ui::Image& image) { image.color = kKeyColor; });
    // The listener tests its Ref first, so a click that comes after the list is gone does nothing.
    // The captured index is both the action's and the row's place in rows_, so the two must keep
    // the same order.
    Ref<ControlsList> self(this);
    key.AddComponent<ui::Button>()->onClick.AddListener([self, i] {
      if (self) self->BeginRebind(i);
    });
    GameObject& keyText = engine().CreateObject("Label", &key.transform());
    Place(keyText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui::Text& keyLabel = Label(keyText, 18, ui::TextAnchor::MiddleCenter, {1, 1, 1, 1});
    keyLabel.font = "DejaVuSans-Bold";

    GameObject& pad = engine().CreateObject("Pad", &row.transform());
    Place(pad, {0, 0}, {0, 1}, {0, 0.5f}, {346, 0}, {110, 0});
    ui::Text& padLabel = Label(pad, 15, ui::TextAnchor::MiddleLeft, {0.62f, 0.68f, 0.76f, 1});

    rows_.push_back({Ref<ui::Text>(&keyLabel), Ref<ui::Text>(&padLabel)});
  }
}

std::string ControlsList::KeyText(int index) const {
  input::Input* in = input::InputSystem::Of(engine());
  const auto actions = BindableActions();
  if (!in || index < 0 || index >= static_cast<int>(actions.size())) return {};
  if (rebinding_ == index) return "Press a key";
  const std::vector<Key> keys = DesktopKeys(in->map(), actions[index]);
  if (keys.empty()) return std::string(actions[index].unbound);
  // A second key when both fit on the button ("W / Up", not "Left Shift / Right Shift").
  std::string text = KeyLabel(keys[0]);
  // The limit leaves out the separator: "W" and "Up" make 3 and pass, while the two shift names
  // make 21 and do not. A pair therefore takes at most 15 characters.
  if (keys.size() > 1 && text.size() + KeyLabel(keys[1]).size() <= 12) text += " / " + KeyLabel(keys[1]);
  return text;
}

std::string ControlsList::PadText(int index) const {
  input::Input* in = input::InputSystem::Of(engine());
  const auto actions = BindableActions();
  if (!in || index < 0 || index >= static_cast<int>(actions.size())) return {};
  const std::vector<Key> keys = PadKeys(in->map(), actions[index]);
  return keys.empty() ? std::string() : KeyLabel(keys.front());
}

void ControlsList::ShowKeys() {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    if (ui::Text* key = rows_[i].key.get()) {
      key->text = KeyText(i);
      // The coloured Image sits on the label's parent, the "Key" object made in BuildRows.
      if (auto* image = key->transform().parent() ? key->transform().parent()->gameObject().GetComponent<ui::Image>() : nullptr) {
        image->color = rebinding_ == i ? kWaitingColor : kKeyColor;
      }
    }
    if (ui::Text* pad = rows_[i].pad.get()) pad->text = PadText(i);
  }
}

void ControlsList::Say(std::string text) {
  if (message) message->text = std::move(text);
}

void ControlsList::BeginRebind(int index) {
  const auto actions = BindableActions();
  if (index < 0 || index >= static_cast<int>(actions.size())) return;
  // Clicking another row during a wait only moves the wait. Counting it again would leave one wait
  // over after EndCapture, and Capturing would stay true.
  if (!rebinding_) {
    if (capture.engine != &engine()) capture = {&engine(), 0, 0, -1};
    ++capture.waiting;
  }
  rebinding_ = index;
  startedFrame_ = engine().time().frameCount;
  Say(fmt::format("Press the new key for {}.  Esc cancels.", actions[index].label));
  ShowKeys();
}

void ControlsList::EndCapture() {
  if (!rebinding_) return;
  rebinding_.reset();
  if (capture.engine == &engine()) {
    // The count drops and the frame is noted together, so Capturing stays true without a gap until
    // the frame is over.
    capture.waiting = std::max(capture.waiting - 1, 0);
    capture.endedFrame = engine().time().frameCount;
  }
}

void ControlsList::CancelRebind() {
  if (!rebinding_) return;
  // Ended before the labels are redrawn, as ShowKeys would otherwise still paint the row as
  // waiting.
  EndCapture();
  Say("Nothing changed.");
  ShowKeys();
}

void ControlsList::Bind(Key key) {
  if (!rebinding_) return;
  const input::InputMap* designed = DesignedMap(engine());
  if (!designed) return;
  const int index = *rebinding_;
  const RebindResult result = Rebind(*designed, PlayerSettings::Current().keyBindings, BindableActions()[index].id, key);
  Say(result.message);
  if (!result.changed) {
    // A refused key leaves the wait on, so the player can press another.
    if (IsReservedKey(key) || key >= Key::PadA) {
      ShowKeys();
      return;
    }
    // An unchanged result with any other key ends the wait, with nothing applied and nothing to
    // save.
    EndCapture();
    ShowKeys();
    return;
  }
  EndCapture();
  dirty_ = true;
  // Applied before ShowKeys, because the labels are read from the input's map.
  SettingsMenu::Apply(engine(), true);
  ShowKeys();
}

void ControlsList::ResetToDefaults() {
  EndCapture();
  // With no stored bindings the designed keys hold. The wait is ended first, so the next key press
  // cannot put a binding back.
  PlayerSettings::Current().keyBindings.clear();
  dirty_ = true;
  SettingsMenu::Apply(engine(), true);
  Say("Every action has its default keys again.");
  ShowKeys();
}

void ControlsList::Update() {
  const input::Input* in = input::InputSystem::Of(engine());
  if (!in) return;
  if (!rebinding_) {
    // Esc or the pad's B backs out of the list, as its BACK does, and goes no further.
    if (!Capturing(engine()) && (in->GetKeyDown(Key::Escape) || in->GetKeyDown(Key::PadB))) {
      // Claimed before the list closes, so that whatever asks Capturing later in this frame leaves
      // the same press alone.
      ClaimKeysThisFrame(engine());
      gameObject().SetActive(false);
    }
    return;
  }
  if (engine().time().frameCount == startedFrame_) return;
  if (in->GetKeyDown(Key::Escape) || in->GetKeyDown(Key::PadB)) {
    CancelRebind();
    return;
  }
  // Relies on the order of Key: values from A up to, but not including, PadA are tried, so pad
  // buttons are not bound here. If two keys go down in one frame, the lower value wins.
  for (int k = static_cast<int>(Key::A); k < static_cast<int>(Key::PadA); ++k) {
    const auto key = static_cast<Key>(k);
    if (in->GetKeyDown(key)) {
      Bind(key);
      return;
    }
  }
}

SR_COMPONENT(ControlsList, Component) {
  type.Field("rows", &ControlsList::rows)
      .Field("message", &ControlsList::message)
      .Field("rowsPerColumn", &ControlsList::rowsPerColumn)
      .Field("rowHeight", &ControlsList::rowHeight)
      .Field("columnWidth", &ControlsList::columnWidth);
  type.Operation("ResetToDefaults", &ControlsList::ResetToDefaults)
      .Operation("CancelRebind", &ControlsList::CancelRebind);
}

}  // namespace sr::player
