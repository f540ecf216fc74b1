/*
 * Switches a toggle on or off and keeps grouped toggles exclusive. Clicks and submits go through
 * UserFlip, which may refuse, while code goes straight to Set. A group knows only the toggles
 * registered by OnEnable and not yet removed by OnDisable, so TurnOthersOff and AnyTogglesOn leave
 * disabled ones out.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/registry.h"
#include "platform/ui/graphic.h"

#include <algorithm>

namespace sr::ui {

template <>
struct UiFields<Toggle> {
  static void Declare(TypeBuilder<Toggle>& type) {
    type.Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
  }
};

SR_COMPONENT(Toggle, Selectable) { UiFields<Toggle>::Declare(type); }
SR_COMPONENT(ToggleGroup, Component) { type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::set_isOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the group or any handler runs, so they read the new state. The others are turned
  // off, with their own events, before this toggle raises its own.
  isOn_ = on;
  if (Graphic* mark = graphic.get()) mark->set_enabled(on);
  if (on && group) group->TurnOthersOff(*this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::UserFlip() {
  if (!IsInteractable()) return;
  // The one toggle on in a group that must keep one on stays on.
  if (isOn_ && group && !group->allowSwitchOff) return;
  set_isOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) { UserFlip(); }

void Toggle::OnSubmit() { UserFlip(); }

void Toggle::Awake() {
  Selectable::Awake();
  // The loaded state never went through Set, so the mark is matched to it here.
  if (Graphic* mark = graphic.get()) mark->set_enabled(isOn_);
}

void Toggle::OnEnable() {
  if (group) group->Register(*this);
}

void Toggle::OnDisable() {
  if (group) group->Unregister(*this);
  Selectable::OnDisable();
}

ToggleGroup::ToggleGroup() { ticks_ = false; }

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::Register(Toggle& toggle) {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&toggle](const Ref<Toggle>& t) { return !t || t == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& on) {
  // Handlers run by set_isOn may enable or disable toggles, which edits toggles_, so the loop
  // walks a copy.
  const auto members = toggles_;
  for (const Ref<Toggle>& member : members) {
    if (member && member.get() != &on) member->set_isOn(false);
  }
}

}  // namespace sr::ui
