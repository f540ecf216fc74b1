#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

namespace sr::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A full-screen button behind a menu group holding a 200 × 80 play button (with a label) at
// the centre: (540, 320) to (740, 400) on the 1280 × 720 screen.
const char* const kMenu = R"(
  - name: Probe
    components: [{type: UiProbe}]
  - name: Canvas
    components: [{type: Canvas}]
    children:
      - name: Back
        components:
          - {type: RectLayout, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          - {type: Image}
          - type: Button
            onClick: [{object: Probe, component: UiProbe, call: Back}]
      - name: Menu
        components:
          - {type: RectLayout, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          - {type: CanvasGroup}
        children:
          - name: PlayButton
            components:
              - {type: RectLayout, sizeDelta: [200, 80]}
              - {type: Image}
              - type: Button
                onClick: [{object: Probe, component: UiProbe, call: Play}]
            children:
              - name: Label
                components:
                  - {type: RectLayout, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
                  - {type: Text, text: Play}
)";

class PointerRouting : public UiTest {
 protected:
  void SetUp() override { Load(kMenu); }
  Button& play() { return Get<Button>("Canvas/Menu/PlayButton"); }
  CanvasGroup& menuGroup() { return Get<CanvasGroup>("Canvas/Menu"); }
};

TEST_F(PointerRouting, ClickReachesTheTopmostTargetOnly) {
  // The label is hit first and hands the click up to its button; the button behind hears nothing.
  const WidgetClick click = Click("Canvas/Menu/PlayButton");
  ASSERT_TRUE(click.found);
  EXPECT_EQ(click.position, glm::vec2(640, 360));
  EXPECT_EQ(click.clicked, &Object("Canvas/Menu/PlayButton"));
  EXPECT_EQ(ui->Raycast(click.position), &Object("Canvas/Menu/PlayButton/Label"));
  EXPECT_THAT(ui->RaycastAll(click.position),
              ElementsAre(&Object("Canvas/Menu/PlayButton/Label"), &Object("Canvas/Menu/PlayButton"),
                          &Object("Canvas/Back")));
  EXPECT_THAT(probe().calls, ElementsAre("Play"));

  // Outside the play button only the back button is under the pointer.
  EXPECT_EQ(ClickAt({100, 100}), &Object("Canvas/Back"));
  EXPECT_EQ(ClickAt({539, 360}), &Object("Canvas/Back"));
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Back", "Back"));
}

TEST_F(PointerRouting, ACoverOnTopTakesThePointerUnlessItLetsItThrough) {
  // A later sibling draws on top: with raycasts on it swallows the click, though it handles none.
  GameObject& cover = test->CreateObject("Cover", &Object("Canvas").transform());
  cover.AddComponent<Image>();
  EXPECT_EQ(Click("Canvas/Menu/PlayButton").clicked, nullptr);
  EXPECT_THAT(probe().calls, IsEmpty());

  cover.GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(Click("Canvas/Menu/PlayButton").clicked, &Object("Canvas/Menu/PlayButton"));
  cover.GetComponent<Image>()->raycastTarget = true;
  cover.GetComponent<Image>()->set_enabled(false);
  EXPECT_EQ(Click("Canvas/Menu/PlayButton").clicked, &Object("Canvas/Menu/PlayButton"));
  cover.GetComponent<Image>()->set_enabled(true);
  cover.SetActive(false);
  EXPECT_EQ(Click("Canvas/Menu/PlayButton").clicked, &Object("Canvas/Menu/PlayButton"));
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Play", "Play"));
}

TEST_F(PointerRouting, ANonInteractableButtonIgnoresTheClickAndKeepsItFromWhatIsBelow) {
  play().interactable = false;
  EXPECT_EQ(Click("Canvas/Menu/PlayButton").clicked, &Object("Canvas/Menu/PlayButton"));
  EXPECT_THAT(probe().calls, IsEmpty());
  EXPECT_FALSE(play().pressed());

  // A group that is not interactable does the same for everything inside it.
  play().interactable = true;
  menuGroup().interactable = false;
  EXPECT_FALSE(play().IsInteractable());
  Click("Canvas/Menu/PlayButton");
  EXPECT_THAT(probe().calls, IsEmpty());

  menuGroup().interactable = true;
  Click("Canvas/Menu/PlayButton");
  EXPECT_THAT(probe().calls, ElementsAre("Play"));
}

TEST_F(PointerRouting, ATransparentGroupThatBlocksNoRaycastsLetsClicksThrough) {
  menuGroup().set_alpha(0);
  // Transparent alone still catches the pointer.
  Click("Canvas/Menu/PlayButton");
  EXPECT_THAT(probe().calls, ElementsAre("Play"));

  menuGroup().blocksRaycasts = false;
  EXPECT_EQ(Click("Canvas/Menu/PlayButton").clicked, &Object("Canvas/Back"));
  EXPECT_EQ(ui->Raycast({640, 360}), &Object("Canvas/Back"));
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Back"));

  // Nested groups: an outer group that blocks nothing wins over an inner one that would.
  menuGroup().blocksRaycasts = true;
  Object("Canvas/Menu/PlayButton").AddComponent<CanvasGroup>();
  Get<CanvasGroup>("Canvas/Menu").blocksRaycasts = false;
  Click("Canvas/Menu/PlayButton");
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Back", "Back"));
}

TEST_F(PointerRouting, AClickNeedsTheDownAndTheUpOverTheSameTarget) {
  auto& events = Object("Canvas/Menu/PlayButton").AddComponent<PointerProbe>()->events;
  ui->PointerDown(3, {640, 360});
  EXPECT_TRUE(play().pressed());
  // Released over the back button: the play button hears its up but neither is clicked.
  EXPECT_EQ(ui->PointerUp(3, {100, 100}), nullptr);
  EXPECT_FALSE(play().pressed());
  EXPECT_THAT(events, ElementsAre("down", "up"));

  // Down on the back button, up on the play button: no click either.
  ui->PointerDown(3, {100, 100});
  EXPECT_EQ(ui->PointerUp(3, {640, 360}), nullptr);
  // A cancelled touch ends without a click.
  ui->PointerDown(3, {640, 360});
  EXPECT_EQ(ui->PointerUp(3, {640, 360}, true), nullptr);
  EXPECT_THAT(probe().calls, IsEmpty());

  // Down and up in place: both handlers of the object hear the click, in component order.
  EXPECT_EQ(ClickAt({700, 390}), &Object("Canvas/Menu/PlayButton"));
  EXPECT_THAT(events, ElementsAre("down", "up", "down", "up", "down", "up", "click"));
  EXPECT_THAT(probe().calls, ElementsAre("Play"));
}

TEST_F(PointerRouting, TwoPointersAreRoutedApart) {
  ui->PointerDown(0, {640, 360});
  ui->PointerDown(1, {100, 100});
  EXPECT_EQ(ui->PointerUp(1, {100, 100}), &Object("Canvas/Back"));
  EXPECT_EQ(ui->PointerUp(0, {640, 360}), &Object("Canvas/Menu/PlayButton"));
  EXPECT_THAT(probe().calls, ElementsAre("Back", "Play"));
}

struct CanvasOrderCase {
  int firstSortOrder;
  int secondSortOrder;
  const char* onTop;
};

class CanvasOrder : public UiTest, public ::testing::WithParamInterface<CanvasOrderCase> {};

TEST_P(CanvasOrder, TheHigherSortOrderIsOnTopAndTiesGoToTheLaterCanvas) {
  const CanvasOrderCase& c = GetParam();
  Load(fmt::format(R"(
  - name: First
    components: [{{type: Canvas, sortOrder: {}}}]
    children:
      - name: Panel
        components: [{{type: Image}}, {{type: PointerProbe}}]
  - name: Second
    components: [{{type: Canvas, sortOrder: {}}}]
    children:
      - name: Panel
        components: [{{type: Image}}, {{type: PointerProbe}}]
)",
                   c.firstSortOrder, c.secondSortOrder));
  EXPECT_EQ(ClickAt({640, 360}), &Object(std::string(c.onTop) + "/Panel"));
}

INSTANTIATE_TEST_SUITE_P(SortOrders, CanvasOrder,
                         ::testing::Values(CanvasOrderCase{0, 0, "Second"}, CanvasOrderCase{5, 0, "First"},
                                           CanvasOrderCase{-1, 3, "Second"}, CanvasOrderCase{2, 1, "First"}));

TEST_F(PointerRouting, TouchesAndTheMouseFromTheInputAreRouted) {
  // A tap: the finger goes down in one frame and lifts two frames later.
  script.At(0).TouchBegin(0, {640, 360});
  script.At(2).TouchEnd(0);
  test.Step(4);
  EXPECT_THAT(probe().calls, ElementsAre("Play"));

  // A finger that slides off the button before it lifts clicks nothing.
  script.Next().TouchBegin(0, {640, 360});
  script.Next().Drag(0, {640, 360}, {100, 100}, 3);
  test.Step(8);
  EXPECT_THAT(probe().calls, ElementsAre("Play"));

  // The left mouse button.
  script.Next().MouseMoveTo({50, 50}).Click(0);
  test.Step(3);
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Back"));
}

TEST_F(PointerRouting, AnAlphaHitThresholdLetsTransparentPixelsThrough) {
  Image& image = Get<Image>("Canvas/Menu/PlayButton");
  image.sprite = "ButtonRound";
  image.set_alphaHitTestMinimumThreshold(0.5f);
  Get<Text>("Canvas/Menu/PlayButton/Label").raycastTarget = false;
  // The sprite is opaque only in its right half.
  ui->SetAlphaSampler([](std::string_view sprite, glm::vec2 uv) -> std::optional<float> {
    if (sprite != "ButtonRound") return std::nullopt;
    return uv.x >= 0.5f ? 1.0f : 0.2f;
  });
  EXPECT_EQ(ClickAt({700, 360}), &Object("Canvas/Menu/PlayButton"));
  EXPECT_EQ(ClickAt({560, 360}), &Object("Canvas/Back"));
  // Without a threshold the whole rectangle counts.
  image.set_alphaHitTestMinimumThreshold(0);
  EXPECT_EQ(ClickAt({560, 360}), &Object("Canvas/Menu/PlayButton"));
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Back", "Play"));
}

TEST_F(PointerRouting, AnEventTriggerCallsItsDesignerEventsForPressAndRelease) {
  test.AddData("scenes/Ui.yaml", R"(objects:
  - name: Probe
    components: [{type: UiProbe}]
  - name: Canvas
    components: [{type: Canvas}]
    children:
      - name: Fire
        components:
          - {type: RectLayout, sizeDelta: [70, 70]}
          - {type: Image}
          - type: EventTrigger
            pointerDown: [{object: Probe, component: UiProbe, call: Play}]
            pointerUp: [{object: Probe, component: UiProbe, call: Back}]
)");
  ASSERT_TRUE(test.LoadScene("Ui"));
  ui->PointerDown(0, {640, 360});
  EXPECT_THAT(probe().calls, ElementsAre("Play"));
  ui->PointerUp(0, {0, 0});
  EXPECT_THAT(probe().calls, ElementsAre("Play", "Back"));
}

TEST_F(PointerRouting, ClickWidgetReportsAMissingWidget) {
  const WidgetClick click = Click("Canvas/Menu/Nothing");
  EXPECT_FALSE(click.found);
  EXPECT_TRUE(test.logs().Contains(log::Level::Error, "Canvas/Menu/Nothing"));
  Object("Canvas/Menu").SetActive(false);
  EXPECT_FALSE(Click("Canvas/Menu/PlayButton").found);
  EXPECT_THAT(probe().calls, IsEmpty());
}

}  // namespace
}  // namespace sr::ui
