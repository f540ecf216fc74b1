/*
 * Checks the two lists of draw commands the UI system produces: the overlay, painted by components
 * in OnGUI(), and the canvas list, built from the object tree. Each test steps a frame and
 * compares the commands' order, rectangles, colours and text with values worked out by hand.
 * Rectangles are in pixels with y growing upwards, on a 1280 × 720 screen.
 */
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/overlay.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

namespace sr::ui {
namespace {

// Paints a crosshair in the middle of the screen every frame, as an immediate-mode HUD does.
class CrosshairPainter : public Component {
 public:
  void OnGUI() override {
    const float w = 64, h = 32;
    const glm::ivec2 screen = engine().GetSystem<UiSystem>()->screenSize();
    // Overlay calls take left, top, width and height with y measured down from the top. On 1280 ×
    // 720 the corner is (640 - 32, 360 - 16) = (608, 344); being centred, it has the same y range
    // after the flip to y-up.
    Overlay::DrawTexture({screen.x / 2 - w / 2, screen.y / 2 - h / 2, w, h}, "Crosshair", {1, 0, 0, 1});
    Overlay::Label({10, 20, 200, 30}, "30/120", 18);
  }
};

SR_COMPONENT(CrosshairPainter, Component) {}

TEST_F(UiTest, TheOverlayHoldsOnlyThisFramesPaint) {
  GameObject& hud = test->CreateObject("Hud");
  CrosshairPainter* painter = hud.AddComponent<CrosshairPainter>();
  test.Step();
  ASSERT_EQ(ui->overlay().size(), 2u);
  const DrawCommand& crosshair = ui->overlay()[0];
  EXPECT_EQ(crosshair.kind, DrawCommand::Kind::Texture);
  EXPECT_EQ(crosshair.texture, "Crosshair");
  EXPECT_EQ(crosshair.rect, (Rect{{608, 344}, {672, 376}}));
  EXPECT_EQ(crosshair.color, glm::vec4(1, 0, 0, 1));
  const DrawCommand& label = ui->overlay()[1];
  EXPECT_EQ(label.text, "30/120");
  // The flip puts the top edge at 720 - 20 = 700 and the bottom at 700 - 30 = 670.
  EXPECT_EQ(label.rect, (Rect{{10, 670}, {210, 700}}));  // top-left (10, 20) from the top

  test.Step(3);
  EXPECT_EQ(ui->overlay().size(), 2u);  // repainted, not accumulated
  painter->set_enabled(false);
  test.Step();
  EXPECT_TRUE(ui->overlay().empty());
}

TEST_F(UiTest, TheCanvasDrawListIsBackToFrontWithGroupAlphaAndStateTints) {
  Load(R"(
  - name: Canvas
    components: [{type: Canvas, referenceResolution: [640, 360]}]
    children:
      - name: Panel
        components:
          - {type: Image, color: [0, 0, 0, 0.8], sprite: Panel}
          - {type: CanvasGroup, alpha: 0.5}
        children:
          - name: Play
            components:
              - {type: RectLayout, sizeDelta: [100, 40]}
              - {type: Image, sprite: Button}
              - {type: Button, interactable: false}
            children:
              - name: Label
                components: [{type: Text, text: Play, fontSize: 20, alignment: MiddleCenter}]
      - name: Gauge
        components:
          - {type: RectLayout, sizeDelta: [10, 10]}
          - {type: Image, imageType: Filled, fillMethod: Radial360, fillOrigin: 2, fillAmount: 0.25}
)");
  test.Step();
  const DrawList& list = ui->drawList();
  // One command per graphic: a parent comes before its children and an earlier sibling's whole
  // subtree before the next sibling, giving Panel, Button, Text, Gauge. The Canvas, CanvasGroup
  // and Button components add no commands of their own.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].texture, "Panel");
  EXPECT_FLOAT_EQ(list[0].color.a, 0.4f);  // 0.8 × the group's 0.5
  EXPECT_EQ(list[1].texture, "Button");
  // The disabled button's tint, then the group's alpha.
  EXPECT_EQ(list[1].color, glm::vec4(0.78f, 0.78f, 0.78f, 0.25f));
  EXPECT_EQ(list[1].rect, (Rect{{540, 320}, {740, 400}}));  // 100 × 40 canvas units at scale 2
  EXPECT_EQ(list[2].kind, DrawCommand::Kind::Text);
  EXPECT_EQ(list[2].text, "Play");
  // Font sizes scale with the canvas too: 20 × 2.
  EXPECT_EQ(list[2].fontSize, 40.0f);
  EXPECT_EQ(list[2].alignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(list[3].filled);
  EXPECT_EQ(list[3].fillMethod, FillMethod::Radial360);
  EXPECT_EQ(list[3].fillOrigin, 2);
  EXPECT_EQ(list[3].fillAmount, 0.25f);

  // Hidden objects and disabled graphics draw nothing.
  Object("Canvas/Panel/Play").SetActive(false);
  // Deactivating Play also removes its label, so with the gauge off only the panel's image is
  // left.
  Get<Image>("Canvas/Gauge").set_enabled(false);
  test.Step();
  EXPECT_EQ(ui->drawList().size(), 1u);
}

}  // namespace
}  // namespace sr::ui
