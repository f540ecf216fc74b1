/*
 * Checks how anchors, pivot, size, transform and canvas scale turn into screen rectangles in
 * pixels, with y growing upwards. The parameterized cases each place one widget, then read its
 * rectangle at two screen sizes. Further tests cover a scaled parent and the canvas scale factor
 * itself. No frame is stepped between changing the screen size and reading a rectangle, so layout
 * has to be current on demand.
 */
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace sr::ui {
namespace {

// One widget setup and the rectangles it must give. Rectangles are written as {min, max} corners,
// not as position and size.
struct LayoutCase {
  const char* name;
  bool underPanel;  ///< Inside a panel that stretches over the canvas with 20-unit margins.
  std::function<void(RectLayout&, Transform&)> set;
  Rect at720;   ///< On a 1280 × 720 screen.
  Rect at1440;  ///< On a 2560 × 1440 screen (scale 2).
};

class Layout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // Builds the canvas and the stretched panel before each case, since either may become the
  // widget's parent.
  Layout() {
    canvas = &test->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    panel = &test->CreateObject("Panel", &canvas->transform());
    panel->AddComponent<RectLayout>([](RectLayout& r) {
      r.anchorMin = {0, 0};
      r.anchorMax = {1, 1};
      // On a stretched axis sizeDelta is added to the span between the anchors: 1280 - 40 = 1240
      // wide, which the centred pivot splits into 20 on each side.
      r.sizeDelta = {-40, -40};
    });
  }
  GameObject* canvas;
  GameObject* panel;
};

TEST_P(Layout, AnchoredRectanglesFollowTheScreen) {
  const LayoutCase& c = GetParam();
  GameObject& object = test->CreateObject("Widget", &(c.underPanel ? panel : canvas)->transform());
  RectLayout* layout = object.AddComponent<RectLayout>();
  c.set(*layout, object.transform());

  EXPECT_EQ(layout->screenRect(), c.at720);
  ui->SetScreenSize({2560, 1440});
  EXPECT_EQ(layout->screenRect(), c.at1440);
  EXPECT_EQ(input.ScreenSize(), glm::ivec2(2560, 1440));  // pointers and layout agree
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"CentredFixedSize", false, [](RectLayout& r, Transform&) { r.sizeDelta = {200, 80}; },
                   {{540, 320}, {740, 400}}, {{1080, 640}, {1480, 800}}},
        LayoutCase{"BottomLeftCorner", false,
                   [](RectLayout& r, Transform&) {
                     r.anchorMin = r.anchorMax = r.pivot = {0, 0};
                     // With anchors and pivot in the same corner, the position is that corner's
                     // offset: min is (20, 10) and max is (20 + 100, 10 + 50).
                     r.anchoredPosition = {20, 10};
                     r.sizeDelta = {100, 50};
                   },
                   {{20, 10}, {120, 60}}, {{40, 20}, {240, 120}}},
        LayoutCase{"TopRightCornerByPivot", false,
                   [](RectLayout& r, Transform&) {
                     r.anchorMin = r.anchorMax = r.pivot = {1, 1};
                     // Negative offsets point inwards from the top right: max is (1280 - 10, 720 -
                     // 10) = (1270, 710), and min lies 50 below and to the left.
                     r.anchoredPosition = {-10, -10};
                     r.sizeDelta = {50, 50};
                   },
                   {{1220, 660}, {1270, 710}}, {{2440, 1320}, {2540, 1420}}},
        LayoutCase{"StretchedWithMargins", false,
                   [](RectLayout& r, Transform&) {
                     r.anchorMin = {0, 0};
                     r.anchorMax = {1, 1};
                     r.sizeDelta = {-40, -40};
                   },
                   {{20, 20}, {1260, 700}}, {{40, 40}, {2520, 1400}}},
        LayoutCase{"RightHalfOfAParent", true,
                   [](RectLayout& r, Transform&) {
                     // Anchors are fractions of the parent, not of the screen: the panel runs from
                     // x = 20 to 1260, so its middle is 20 + 620 = 640.
                     r.anchorMin = {0.5f, 0};
                     r.anchorMax = {1, 1};
                     r.sizeDelta = {0, 0};
                   },
                   {{640, 20}, {1260, 700}}, {{1280, 40}, {2520, 1400}}},
        LayoutCase{"BarAlongTheParentsTop", true,
                   [](RectLayout& r, Transform&) {
                     r.anchorMin = {0, 1};
                     r.anchorMax = {1, 1};
                     // A pivot on the top edge makes the bar hang down from the panel's top: 700 -
                     // 30 = 670. A centred pivot would leave half of it above the panel.
                     r.pivot = {0.5f, 1};
                     r.sizeDelta = {0, 30};
                   },
                   {{20, 670}, {1260, 700}}, {{40, 1340}, {2520, 1400}}},
        LayoutCase{"MovedByItsTransform", false,
                   [](RectLayout& r, Transform& transform) {
                     r.sizeDelta = {200, 80};
                     // The local position is in canvas units and shifts the centre from (640, 360)
                     // to (670, 350); at scale 2 the shift doubles to (60, -20).
                     transform.set_localPosition({30, -10, 0});
                   },
                   {{570, 310}, {770, 390}}, {{1140, 620}, {1540, 780}}},
        LayoutCase{"ScaledAboutItsPivot", false,
                   [](RectLayout& r, Transform& transform) {
                     r.sizeDelta = {200, 80};
                     r.pivot = {0, 0};
                     // The pivot corner stays at the screen's centre while the size halves to 100
                     // × 40, so only the max corner moves.
                     transform.set_localScale({0.5f, 0.5f, 1});
                   },
                   {{640, 360}, {740, 400}}, {{1280, 720}, {1480, 800}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST_F(UiTest, AParentsScaleScalesItsChildren) {
  GameObject& canvas = test->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& prompt = test->CreateObject("Prompt", &canvas.transform());
  prompt.AddComponent<RectLayout>([](RectLayout& r) { r.sizeDelta = {100, 100}; });
  prompt.transform().set_localScale({0.3f, 0.3f, 0.3f});
  GameObject& icon = test->CreateObject("Icon", &prompt.transform());
  icon.AddComponent<RectLayout>([](RectLayout& r) {
    r.anchorMin = r.anchorMax = r.pivot = {1, 1};
    r.sizeDelta = {20, 20};
  });
  const Rect rect = ScreenRectOf(icon);
  // The prompt is 100 × 0.3 = 30 pixels wide about x = 640, so its right edge is at 655. The icon
  // sits in that corner and shrinks by the same factor, 20 × 0.3 = 6.
  EXPECT_NEAR(rect.min.x, 640 + 15 - 6, 1e-3);
  EXPECT_NEAR(rect.max.x, 640 + 15, 1e-3);
  EXPECT_NEAR(rect.min.y, 360 + 15 - 6, 1e-3);
  // Objects outside any canvas have no rectangle.
  EXPECT_EQ(ScreenRectOf(test->CreateObject("Loose")), Rect{});
}

struct ScaleCase {
  glm::ivec2 screen;
  float match;
  float scale;
};

class CanvasScale : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, TheReferenceResolutionScalesToTheScreen) {
  const ScaleCase& c = GetParam();
  GameObject& object = test->CreateObject("Canvas");
  // The match is set in the initializer, so the canvas has it before the screen size changes.
  Canvas* canvas = object.AddComponent<Canvas>([&](Canvas& k) { k.matchWidthOrHeight = c.match; });
  ui->SetScreenSize(c.screen);
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5);
  EXPECT_EQ(canvas->screenRect(), (Rect{{0, 0}, glm::vec2(c.screen)}));
}

// At 1920 × 720 the width ratio is 1.5 and the height ratio 1. Match 0 takes the width's, 1 the
// height's, and 0.5 their geometric mean, about 1.225; an arithmetic mean would give 1.25 and
// fail.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1.0f}, ScaleCase{{2560, 1440}, 0.5f, 2.0f},
                                           ScaleCase{{640, 360}, 0.0f, 0.5f}, ScaleCase{{1920, 720}, 0.0f, 1.5f},
                                           ScaleCase{{1920, 720}, 1.0f, 1.0f},
                                           ScaleCase{{1920, 720}, 0.5f, std::sqrt(1.5f)}));

}  // namespace
}  // namespace sr::ui
