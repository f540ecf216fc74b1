#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/menu_selection.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

namespace sr::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using input::Key;

// Three buttons in a row, one below the middle one, a disabled one above it, and a slider
// and a drop-down list further down.
const char* const kPad = R"(
  - name: Probe
    components: [{type: UiProbe}]
  - name: Canvas
    components: [{type: Canvas}]
    children:
      - name: Left
        position: [-300, 0, 0]
        components:
          - {type: RectLayout, sizeDelta: [120, 60]}
          - {type: Image}
          - type: Button
            onClick: [{object: Probe, component: UiProbe, call: Back}]
      - name: Middle
        components: [{type: RectLayout, sizeDelta: [120, 60]}, {type: Image}, {type: Button}]
      - name: Right
        position: [300, 0, 0]
        components: [{type: RectLayout, sizeDelta: [120, 60]}, {type: Image}, {type: Button}]
      - name: Disabled
        position: [0, 150, 0]
        components: [{type: RectLayout, sizeDelta: [120, 60]}, {type: Image}, {type: Button, interactable: false}]
      - name: Below
        position: [40, -120, 0]
        components:
          - {type: RectLayout, sizeDelta: [120, 60]}
          - {type: Image}
          - type: Button
            onClick: [{object: Probe, component: UiProbe, call: Play}]
      - name: Volume
        position: [40, -220, 0]
        components:
          - {type: RectLayout, sizeDelta: [300, 30]}
          - {type: Image}
          - type: Slider
            value: 0.5
            onValueChanged: [{object: Probe, component: UiProbe, call: Value}]
      - name: Quality
        position: [40, -300, 0]
        components:
          - {type: RectLayout, sizeDelta: [200, 40]}
          - {type: Image}
          - type: Dropdown
            options: [Low, Medium, High]
            onValueChanged: [{object: Probe, component: UiProbe, call: Index}]
)";

class Navigation : public UiTest {
 protected:
  void SetUp() override { Load(kPad); }
  Selectable* Named(const std::string& name) { return Object("Canvas/" + name).GetComponent<Selectable>(); }
};

TEST_F(Navigation, MovesGoToTheNearestInteractableSelectableInTheirDirection) {
  EXPECT_FALSE(ui->Move(MoveDirection::Right));  // nothing selected: nothing to move from
  Named("Left")->Select();
  EXPECT_TRUE(ui->Move(MoveDirection::Right));
  EXPECT_EQ(ui->selected(), Named("Middle"));
  EXPECT_TRUE(ui->Move(MoveDirection::Right));
  EXPECT_EQ(ui->selected(), Named("Right"));
  EXPECT_FALSE(ui->Move(MoveDirection::Right));  // the edge
  EXPECT_EQ(ui->selected(), Named("Right"));

  ui->SetSelected(Named("Middle"));
  EXPECT_FALSE(ui->Move(MoveDirection::Up));  // only a disabled button lies above
  EXPECT_TRUE(ui->Move(MoveDirection::Down));
  EXPECT_EQ(ui->selected(), Named("Below"));

  // Submit clicks the selected button; a selection that became non-interactable submits nothing.
  EXPECT_TRUE(ui->Submit());
  Named("Below")->interactable = false;
  EXPECT_FALSE(ui->Submit());
  EXPECT_THAT(probe().calls, ElementsAre("Play"));
}

TEST_F(Navigation, ASelectedSliderTakesMovesAlongItAndADropdownTakesUpAndDown) {
  ui->SetSelected(Named("Volume"));
  EXPECT_TRUE(ui->Move(MoveDirection::Right));
  EXPECT_TRUE(ui->Move(MoveDirection::Right));
  EXPECT_TRUE(ui->Move(MoveDirection::Left));
  EXPECT_EQ(ui->selected(), Named("Volume"));
  ASSERT_EQ(probe().values.size(), 3u);
  EXPECT_FLOAT_EQ(probe().values[2], 0.6f);

  EXPECT_TRUE(ui->Move(MoveDirection::Down));
  EXPECT_EQ(ui->selected(), Named("Quality"));
  auto& quality = Get<Dropdown>("Canvas/Quality");
  ui->Submit();  // opens
  EXPECT_TRUE(quality.expanded());
  ui->Move(MoveDirection::Down);
  ui->Move(MoveDirection::Down);
  ui->Move(MoveDirection::Down);  // stays on the last option
  EXPECT_EQ(ui->selected(), Named("Quality"));
  ui->Submit();  // chooses
  EXPECT_FALSE(quality.expanded());
  EXPECT_THAT(probe().indices, ElementsAre(2));
}

TEST_F(Navigation, ThePadsAxesAndSubmitButtonDriveTheSelection) {
  Named("Left")->Select();
  script.At(0).Tap(Key::RightArrow);
  script.At(3).PadAdded(1, "Pad").PadAxisTo(1, input::PadAxis::LeftX, -1.0f);
  script.At(5).PadAxisTo(1, input::PadAxis::LeftX, 0.0f);
  test.Step(2);
  EXPECT_EQ(ui->selected(), Named("Middle"));
  test.Step(2);  // the stick held left moves once, however long it is held
  EXPECT_EQ(ui->selected(), Named("Left"));
  test.Step(3);
  EXPECT_EQ(ui->selected(), Named("Left"));
  script.Next().Tap(Key::Return);
  test.Step(2);
  EXPECT_THAT(probe().calls, ElementsAre("Back"));
}

TEST_F(Navigation, APointerPressSelectsWhatItPressesAndClearsTheSelectionElsewhere) {
  Click("Canvas/Right");
  EXPECT_EQ(ui->selected(), Named("Right"));
  ClickAt({5, 5});
  EXPECT_EQ(ui->selected(), nullptr);
  // A deactivated selection is dropped.
  Named("Middle")->Select();
  Object("Canvas/Middle").SetActive(false);
  EXPECT_EQ(ui->selected(), nullptr);
  EXPECT_THAT(probe().calls, IsEmpty());
}

// A HUD button under a closed menu of two buttons and a slider; the menu's first widget is its
// second button.
const char* const kMenuOverHud = R"(
  - name: Probe
    components: [{type: UiProbe}]
  - name: Hud
    components: [{type: Canvas}]
    children:
      - name: Pause
        position: [0, 300, 0]
        components: [{type: RectLayout, sizeDelta: [80, 80]}, {type: Image}, {type: Button}]
      - name: Menu
        active: false
        components:
          - {type: RectLayout, sizeDelta: [400, 400]}
          - {type: MenuSelection, firstSelected: Hud/Menu/Resume}
        children:
          - name: Options
            position: [0, 100, 0]
            components: [{type: RectLayout, sizeDelta: [200, 60]}, {type: Image}, {type: Button}]
          - name: Resume
            components:
              - {type: RectLayout, sizeDelta: [200, 60]}
              - {type: Image}
              - type: Button
                onClick: [{object: Probe, component: UiProbe, call: Play}]
          - name: Volume
            position: [0, -100, 0]
            components: [{type: RectLayout, sizeDelta: [200, 30]}, {type: Image}, {type: Slider, value: 0.5}]
)";

class MenuNavigation : public UiTest {
 protected:
  void SetUp() override { Load(kMenuOverHud); }
  // Under the HUD by path, whether active or not.
  Selectable* Named(const std::string& name) {
    return Object("Hud").transform().Find(name)->gameObject().GetComponent<Selectable>();
  }
  GameObject& Menu() { return Object("Hud").transform().Find("Menu")->gameObject(); }
  bool Framed() {
    ui->RebuildDrawList();
    return ui->selectionHighlighted();
  }
};

TEST_F(MenuNavigation, AnOpenedMenuSelectsItsFirstWidgetAndKeepsMovesInside) {
  Menu().SetActive(true);
  test.Step(1);
  EXPECT_EQ(ui->selected(), Named("Menu/Resume"));
  EXPECT_TRUE(Framed());
  EXPECT_TRUE(ui->Move(MoveDirection::Up));
  EXPECT_EQ(ui->selected(), Named("Menu/Options"));
  EXPECT_FALSE(ui->Move(MoveDirection::Up));  // the HUD's button above is not the menu's
  EXPECT_EQ(ui->selected(), Named("Menu/Options"));
  ui->Move(MoveDirection::Down);
  ui->Move(MoveDirection::Down);
  EXPECT_EQ(ui->selected(), Named("Menu/Volume"));

  // A click elsewhere drops the selection unframed; the next move or submit only finds the
  // first widget again, pressing nothing.
  ClickAt({5, 5});
  EXPECT_EQ(ui->selected(), nullptr);
  EXPECT_FALSE(Framed());
  EXPECT_FALSE(ui->Submit());
  EXPECT_EQ(ui->selected(), Named("Menu/Resume"));
  EXPECT_TRUE(ui->Submit());
  EXPECT_THAT(probe().calls, ElementsAre("Play"));

  // Closed, the menu takes its selection with it and moves reach the HUD again.
  Menu().SetActive(false);
  EXPECT_EQ(ui->selected(), nullptr);
  EXPECT_FALSE(ui->Move(MoveDirection::Up));
  EXPECT_EQ(ui->navigationScope(), nullptr);
  Named("Pause")->Select();
  EXPECT_EQ(ui->selected(), Named("Pause"));
}

TEST_F(MenuNavigation, AMenuWhoseWidgetsComeLaterSelectsOnceOneIsThere) {
  Named("Menu/Resume")->interactable = false;
  Named("Menu/Options")->interactable = false;
  Named("Menu/Volume")->interactable = false;
  Menu().SetActive(true);
  test.Step(2);
  EXPECT_EQ(ui->selected(), nullptr);
  EXPECT_TRUE(Menu().GetComponent<MenuSelection>()->pending());
  Named("Menu/Volume")->interactable = true;  // not the first chosen, but the only one there
  test.Step(1);
  EXPECT_EQ(ui->selected(), Named("Menu/Volume"));
  EXPECT_FALSE(Menu().GetComponent<MenuSelection>()->pending());
}

}  // namespace
}  // namespace sr::ui
