/*
 * Registers the fixture's two probe components and exposes UiProbe's recording methods as
 * operations that scene data calls by name.
 */
#include "ui_fixture.h"

namespace sr::ui {

SR_COMPONENT(UiProbe, Component) {
  type.Operation("Play", &UiProbe::Play)
      .Operation("Back", &UiProbe::Back)
      .Operation("Flag", &UiProbe::Flag)
      .Operation("Value", &UiProbe::Value)
      .Operation("Index", &UiProbe::Index);
}

SR_COMPONENT(PointerProbe, Component) {}

}  // namespace sr::ui
