#pragma once
// Designer fields that UI components keep behind accessors (values that are clamped, or that
// raise an event when code sets them). Each such component befriends its specialisation, which
// its .cpp defines and its registration block calls, so data writes the private member directly
// and never raises a change event while a scene loads.

namespace sr::ui {

template <class T>
struct UiFields;

}  // namespace sr::ui
