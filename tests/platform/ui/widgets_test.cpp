/*
 * Drives toggles, a slider, a drop-down and a filled image through their setters and through
 * simulated pointer input, then checks the values they show and the change events they raise.
 * Every test starts from the same options scene, in which the designer calls of three widgets end
 * in one probe object. Tests compare the probe's recorded lists, or a listener's own list, so the
 * number and order of calls matter as much as the values. The last test replaces the scene with a
 * faulty one and reads the log instead.
 */
#include "platform/engine/scene_manager.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

namespace sr::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;

// An options screen: two grouped toggles and a free one, a slider 400 units wide from
// (440, 580) to (840, 620), a drop-down list 200 × 40 at (540, 180)…(740, 220), and a health bar.
const char* const kOptions = R"(
  - name: Probe
    components: [{type: UiProbe}]
  - name: Hint
  - name: Canvas
    components: [{type: Canvas}]
    children:
      - name: Modes
        components: [{type: ToggleGroup}]
      - name: Autofire
        position: [-300, 0, 0]
        components:
          - {type: RectLayout, sizeDelta: [60, 60]}
          - {type: Image}
          - type: Toggle
            isOn: true
            group: {object: Canvas/Modes, component: ToggleGroup}
            graphic: {object: Canvas/Autofire/Check, component: Image}
            onValueChanged:
              - {object: Probe, component: UiProbe, call: Flag}
              - {object: Hint, call: SetActive}
        children:
          - name: Check
            components: [{type: Image}]
      - name: AimAssist
        position: [-200, 0, 0]
        components:
          - {type: RectLayout, sizeDelta: [60, 60]}
          - {type: Image}
          - type: Toggle
            group: {object: Canvas/Modes, component: ToggleGroup}
      - name: DynamicLight
        position: [-100, 0, 0]
        components:
          - {type: RectLayout, sizeDelta: [60, 60]}
          - {type: Image}
          - {type: Toggle, isOn: false}
      - name: Sensitivity
        components:
          - {type: RectLayout, anchoredPosition: [0, 240], sizeDelta: [400, 40]}
          - {type: Image}
          - type: Slider
            minValue: 0.5
            maxValue: 4.5
            value: 9
            fillRect: {object: Canvas/Sensitivity/Fill, component: RectLayout}
            onValueChanged: [{object: Probe, component: UiProbe, call: Value}]
        children:
          - name: Fill
            components:
              - {type: RectLayout, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
              - {type: Image, raycastTarget: false}
      - name: Quality
        components:
          - {type: RectLayout, anchoredPosition: [0, -160], sizeDelta: [200, 40]}
          - {type: Image}
          - type: Dropdown
            options: [Low, Medium, High]
            value: 1
            captionText: {object: Canvas/Quality/Caption, component: Text}
            onValueChanged: [{object: Probe, component: UiProbe, call: Index}]
        children:
          - name: Caption
            components: [{type: Text, raycastTarget: false}]
      - name: Health
        components:
          - {type: RectLayout, anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], sizeDelta: [300, 20]}
          - {type: Image, imageType: Filled, fillAmount: 3}
)";

class Widgets : public UiTest {
 protected:
  // A fatal failure inside Load only returns from Load, but because it happens during SetUp
  // googletest then skips the test body, so no test runs against a half-loaded scene.
  void SetUp() override { Load(kOptions); }
  Toggle& toggle(const std::string& name) { return Get<Toggle>("Canvas/" + name); }
  Slider& slider() { return Get<Slider>("Canvas/Sensitivity"); }
  Dropdown& dropdown() { return Get<Dropdown>("Canvas/Quality"); }
};

// One clamp to the range 0 to 1 covers both loading and the setter: 1.5 becomes 1 and -0.2 becomes
// 0, while 0.25 is kept as given.
TEST_F(Widgets, FillAmountClampsFromCodeAndFromData) {
  Image& health = Get<Image>("Canvas/Health");
  EXPECT_EQ(health.fillAmount(), 1.0f);  // 3 in data
  health.set_fillAmount(0.25f);
  EXPECT_EQ(health.fillAmount(), 0.25f);
  health.set_fillAmount(1.5f);
  EXPECT_EQ(health.fillAmount(), 1.0f);
  health.set_fillAmount(-0.2f);
  EXPECT_EQ(health.fillAmount(), 0.0f);
}

TEST_F(Widgets, DataSetsFirstValuesWithoutRaisingEvents) {
  EXPECT_TRUE(toggle("Autofire").isOn());
  EXPECT_TRUE(Get<Image>("Canvas/Autofire/Check").enabled());
  EXPECT_EQ(slider().value(), 4.5f);  // 9 clamped to the range
  EXPECT_EQ(dropdown().value(), 1);
  // The scene gives the caption no text of its own, so "Medium" shows that the drop-down wrote
  // options[1] into it while loading.
  EXPECT_EQ(Get<Text>("Canvas/Quality/Caption").text, "Medium");
  // The designer calls are already wired when the first values are set, so empty lists mean that
  // loading stored the values silently.
  EXPECT_THAT(probe().flags, IsEmpty());
  EXPECT_THAT(probe().values, IsEmpty());
  EXPECT_THAT(probe().indices, IsEmpty());
}

TEST_F(Widgets, AToggleRaisesItsChangeOncePerRealChange) {
  Toggle& light = toggle("DynamicLight");
  std::vector<bool> heard;
  light.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  light.set_isOn(true);
  light.set_isOn(true);
  light.set_isOn(false);
  light.SetIsOnWithoutNotify(true);
  // The silent set has already turned the toggle on, so this is no change. Of the five calls only
  // the first true and the false are heard.
  light.set_isOn(true);
  EXPECT_THAT(heard, ElementsAre(true, false));

  // A click flips it; a non-interactable toggle ignores the click.
  Click("Canvas/DynamicLight");
  light.interactable = false;
  Click("Canvas/DynamicLight");
  // The toggle was on before the first click, so that click adds one false. The second click finds
  // it non-interactable and adds nothing.
  EXPECT_THAT(heard, ElementsAre(true, false, false));
}

TEST_F(Widgets, DesignerCallsWithoutAnArgumentReceiveTheNewValue) {
  GameObject& hint = Object("Hint");
  // Hint is hidden by hand first, so when it is active at the end only the toggle's SetActive call
  // can have shown it.
  hint.SetActive(false);
  toggle("Autofire").set_isOn(false);  // turning off leaves the group's other toggle alone
  // Neither designer call on Autofire gives an arg in the scene, so both Flag and SetActive are
  // handed the toggle's new state, here false.
  EXPECT_THAT(probe().flags, ElementsAre(false));
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_FALSE(Get<Image>("Canvas/Autofire/Check").enabled());
  toggle("Autofire").set_isOn(true);
  EXPECT_THAT(probe().flags, ElementsAre(false, true));
  EXPECT_TRUE(hint.activeSelf());
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
  std::vector<bool> aim;
  toggle("AimAssist").onValueChanged.AddListener([&](bool on) { aim.push_back(on); });

  // Switching one on switches the other off, each raising its own change.
  Click("Canvas/AimAssist");
  EXPECT_TRUE(toggle("AimAssist").isOn());
  EXPECT_FALSE(toggle("Autofire").isOn());
  EXPECT_THAT(aim, ElementsAre(true));
  // Only Autofire is wired to the probe, so this single false is the change raised by the toggle
  // that the group switched off.
  EXPECT_THAT(probe().flags, ElementsAre(false));

  // A click on the one that is on leaves it on, unless the group allows none.
  Click("Canvas/AimAssist");
  EXPECT_TRUE(toggle("AimAssist").isOn());
  Get<ToggleGroup>("Canvas/Modes").allowSwitchOff = true;
  Click("Canvas/AimAssist");
  EXPECT_FALSE(toggle("AimAssist").isOn());
  EXPECT_FALSE(Get<ToggleGroup>("Canvas/Modes").AnyTogglesOn());
  // The refused click in between left no trace: the list holds the first switch on and the final
  // switch off, with no off and on again.
  EXPECT_THAT(aim, ElementsAre(true, false));
}

TEST_F(Widgets, ASliderClampsRoundsAndRaisesOncePerRealChange) {
  Slider& s = slider();
  s.set_value(2.0f);
  s.set_value(2.0f);
  s.set_value(-10.0f);  // clamps to 0.5
  s.set_value(0.5f);
  // Change is judged after clamping. From 4.5, the first 2 is recorded and the second is not; -10
  // becomes 0.5 and is recorded, and setting 0.5 again is not.
  EXPECT_THAT(probe().values, ElementsAre(2.0f, 0.5f));

  // Switching rounding on shows 2.4 as 2: one change.
  s.set_value(2.4f);
  s.set_wholeNumbers(true);
  EXPECT_EQ(s.value(), 2.0f);
  // 2.3 rounds to 2, the value already held, so no fifth entry appears in the list below.
  s.set_value(2.3f);  // still shows 2
  EXPECT_THAT(probe().values, ElementsAre(2.0f, 0.5f, 2.4f, 2.0f));
  // Normalized means the share of the range covered: (2 - 0.5) / (4.5 - 0.5) = 1.5 / 4 = 0.375.
  EXPECT_EQ(s.normalizedValue(), 0.375f);
}

TEST_F(Widgets, PressingAndDraggingASliderFollowsThePointer) {
  Slider& s = slider();
  // The slider spans x 440 to 840, so 540 is 100 / 400 = 0.25 of the way and gives 0.5 + 0.25 × 4
  // = 1.5. The press alone sets the value, without a move.
  ui->PointerDown(0, {540, 600});  // a quarter of the way along
  EXPECT_THAT(s.value(), FloatEq(1.5f));
  ui->PointerMove(0, {740, 600});  // three quarters
  ui->PointerMove(0, {740, 650});  // off the slider vertically: same value
  ui->PointerMove(0, {2000, 600});  // past the end
  ui->PointerUp(0, {2000, 600});
  ui->PointerMove(0, {440, 600});  // no longer held
  // Three entries are expected, 1.5, 3.5 and 4.5: the vertical move repeats a value and the move
  // after the release is ignored. The check is an ASSERT because the next lines index the list.
  ASSERT_EQ(probe().values.size(), 3u);
  EXPECT_THAT(probe().values[1], FloatEq(3.5f));
  EXPECT_EQ(probe().values[2], 4.5f);
  EXPECT_EQ(s.value(), 4.5f);
  // The fill shows the value.
  EXPECT_EQ(Get<RectLayout>("Canvas/Sensitivity/Fill").anchorMax.x, 1.0f);
  s.set_normalizedValue(0.5f);
  EXPECT_EQ(Get<RectLayout>("Canvas/Sensitivity/Fill").anchorMax.x, 0.5f);
  // The fill's sizeDelta is zero, so its anchors alone decide its size: the right edge lies at 440
  // + 0.5 × 400 = 640.
  EXPECT_EQ(ScreenRectOf(Object("Canvas/Sensitivity/Fill")), (Rect{{440, 580}, {640, 620}}));
}

TEST_F(Widgets, ADropdownRaisesOncePerRealChange) {
  Dropdown& d = dropdown();
  d.set_value(2);
  d.set_value(2);
  d.set_value(9);  // past the end: stays at the last option
  d.set_value(-3);
  d.SetValueWithoutNotify(1);
  // Starting from 1, the first 2 is recorded, the second 2 and the 9 (clamped to 2) change
  // nothing, and -3 is clamped to 0 and recorded. The silent set back to 1 is missing here but
  // still updates the caption.
  EXPECT_THAT(probe().indices, ElementsAre(2, 0));
  EXPECT_EQ(Get<Text>("Canvas/Quality/Caption").text, "Medium");
}

TEST_F(Widgets, ADropdownOpensOnAClickAndChoosesTheClickedOption) {
  Dropdown& d = dropdown();
  Click("Canvas/Quality");
  ASSERT_TRUE(d.expanded());
  // Options hang below the list, each as tall as it: "High" is the third row.
  const Rect high = d.OptionRect(2);
  // The closed list covers y 180 to 220 and y grows upward, so the 40-unit rows below it are 140
  // to 180, 100 to 140 and, for index 2, 60 to 100.
  EXPECT_EQ(high, (Rect{{540, 60}, {740, 100}}));
  // The open list lies over the options' own widgets' area and takes the click.
  EXPECT_EQ(ClickAt(high.center()), &Object("Canvas/Quality"));
  EXPECT_FALSE(d.expanded());
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(Get<Text>("Canvas/Quality/Caption").text, "High");

  // A click elsewhere only closes the list: the slider under it hears nothing.
  Click("Canvas/Quality");
  // This point is the middle of the slider. Had the press reached it, the slider would have moved
  // from 4.5 to 2.5 and the probe would hold a value.
  EXPECT_EQ(ClickAt({640, 600}), nullptr);
  EXPECT_FALSE(d.expanded());
  EXPECT_THAT(probe().values, IsEmpty());
  // Choosing the option already shown raises nothing.
  Click("Canvas/Quality");
  ClickAt(d.OptionRect(2).center());
  // The single 2 comes from the first choice of "High"; choosing it again while it is shown adds
  // nothing.
  EXPECT_THAT(probe().indices, ElementsAre(2));
}

TEST_F(Widgets, BadEventDataNamesTheCall) {
  // Uses the same path that SetUp loaded, so the next load of "Ui" reads this text in place of the
  // options scene.
  test.AddData("scenes/Ui.yaml", R"(objects:
  - name: Probe
    components: [{type: UiProbe}]
  - name: Canvas
    components: [{type: Canvas}]
    children:
      - name: Volume
        components:
          - type: Slider
            onValueChanged:
              - {object: Probe, component: UiProbe, call: Play, arg: 3}
              - {object: Probe, component: UiProbe, call: Missing}
              - {object: Probe, call: SetActive}
              - {object: Nowhere, component: UiProbe, call: Value}
)");
  // Calls the scene manager directly because the fixture's Load asserts success. One failed load
  // has to report all three errors below, so reading must go on past the first bad call.
  EXPECT_FALSE(test->scenes().LoadSceneNow("Ui"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "UiProbe has no operation 'Missing'"));
  // Leaving out arg works for the toggle in the options scene, whose event carries a bool. This
  // event is a slider's and carries a float, so SetActive has to get its argument from the data.
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "SetActive needs arg"));
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "no object at 'Nowhere'"));
}

}  // namespace
}  // namespace sr::ui
